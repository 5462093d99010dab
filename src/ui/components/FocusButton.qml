import QtQuick
import QtQuick.Controls.Basic
import Brimvale.UI

// A button that can be used without the pointer: Tab reaches it, Space or Return presses it,
// a focus ring shows while it has keyboard focus, and a screen reader's press action clicks
// it (Qt 6.4's own press action does nothing). Hidden, it is out of the accessibility tree
// and its press action does nothing.
AbstractButton {
    id: control

    // Corner radius of the focus ring.
    property real focusRadius: 6
    // Off where a surrounding view gives Return another meaning.
    property bool returnPresses: true

    focusPolicy: Qt.TabFocus
    Accessible.name: text
    Accessible.ignored: !visible
    Accessible.onPressAction: if (enabled && visible) clicked()

    Keys.onReturnPressed: event => press(event)
    Keys.onEnterPressed: event => press(event)

    function press(event) {
        if (!returnPresses || !enabled) {
            event.accepted = false;
            return;
        }
        clicked();
    }

    FocusRing {
        radius: control.focusRadius + gap
    }
}
