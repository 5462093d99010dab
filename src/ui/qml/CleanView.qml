import QtQuick
import Brimvale.UI

// The Clean screen. Observes its model and never owns it.
Item {
    required property CleanerViewModel vm
}
