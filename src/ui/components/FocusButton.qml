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

    // A button that its own press disables (a remove button whose selection is gone) hands
    // the focus on to the next control rather than dropping it at the top of the window.
    onActiveFocusChanged: {
        if (!activeFocus) {
            handOnTimer.reason = focusReason;
            handOnTimer.restart();
        }
    }

    // Once Qt has settled where the focus went.
    Timer {
        id: handOnTimer

        property int reason: Qt.OtherFocusReason

        interval: 0
        onTriggered: control.handOnFocus(reason)
    }

    function handOnFocus(reason) {
        if ((enabled && visible) || !Window.window)
            return;
        // Qt leaves the focus with an enclosing focus scope (a Loader, the window): lost
        // all the same.
        const focused = Window.activeFocusItem;
        if (focused && focused !== Window.contentItem && focused.visible && !encloses(focused, control))
            return;
        let from = control;
        while (from && !from.visible)
            from = from.parent;
        const next = from ? from.nextItemInFocusChain(true) : null;
        if (next && next !== control)
            next.forceActiveFocus(reason === Qt.MouseFocusReason ? Qt.OtherFocusReason : reason);
    }

    function encloses(outer, item) {
        for (let at = item; at; at = at.parent) {
            if (at === outer)
                return true;
        }
        return false;
    }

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
