import QtQuick
import Brimvale.UI

// The admin screen. Observes its model and never owns it.
Item {
    required property AdminViewModel vm
}
