import QtQuick
import Brimvale.UI

// The admin screen alone in a window of the application's size.
DarkWindow {
    required property AdminViewModel vm

    width: 860
    height: 620
    visible: true

    AdminView {
        objectName: "screen"
        anchors.fill: parent
        vm: parent.Window.window.vm
    }
}
