import QtQuick
import Brimvale.UI

// The developer screen. Observes its model and never owns it; openClean asks the root
// view to show the Clean screen.
Item {
    required property DeveloperViewModel vm

    signal openClean
}
