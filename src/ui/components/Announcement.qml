import QtQuick
import Brimvale.UI

// Says a result to a screen reader without moving the focus: a notification that turns
// visible with its message as its name, which is what gets spoken; a changed text on
// screen is not. Nothing of it is drawn.
Item {
    id: announcement

    property string message

    function say(text) {
        if (text.length === 0)
            return;
        announcement.visible = false;
        announcement.message = text;
        // Hidden for a moment first, so that the same words twice are said twice.
        showTimer.restart();
    }

    objectName: "announcement"
    visible: false
    width: 1
    height: 1
    Accessible.role: Accessible.Notification
    Accessible.name: message
    // Out of the tree until it has something to say: an empty one is still read.
    Accessible.ignored: message.length === 0

    // A screen that goes takes its last words along unread.
    Component.onDestruction: {
        announcement.visible = false;
        announcement.message = "";
    }

    Timer {
        id: showTimer

        interval: 100
        onTriggered: announcement.visible = true
    }
}
