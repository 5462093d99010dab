import QtQuick
import Brimvale.UI

// The large-file screen alone in a window of the application's size.
DarkWindow {
    required property LargeFilesViewModel vm

    width: 860
    height: 620
    visible: true

    LargeFilesView {
        objectName: "screen"
        anchors.fill: parent
        vm: parent.Window.window.vm
    }
}
