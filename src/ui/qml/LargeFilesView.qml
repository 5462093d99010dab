import QtQuick
import Brimvale.UI

// The large-file screen. Observes its model and never owns it.
Item {
    required property LargeFilesViewModel vm
}
