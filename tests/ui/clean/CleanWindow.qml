import QtQuick
import Brimvale.UI

// The Clean screen alone in a window of the application's size.
DarkWindow {
    required property CleanerViewModel vm

    width: 860
    height: 620
    visible: true

    CleanView {
        objectName: "screen"
        anchors.fill: parent
        vm: parent.Window.window.vm
    }
}
