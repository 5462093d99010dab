import QtQuick
import Brimvale.UI

// The developer screen alone in a window of the application's content size.
DarkWindow {
    required property DeveloperViewModel vm

    width: 860
    height: 620
    visible: true

    DeveloperView {
        objectName: "screen"
        anchors.fill: parent
        vm: parent.Window.window.vm
    }
}
