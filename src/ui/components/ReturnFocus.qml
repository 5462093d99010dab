import QtQuick
import QtQuick.Templates as T

// Gives the keyboard focus back to the control that had it when its popup opened, once the
// popup has closed; Qt leaves it at the top of the window otherwise. A control that is gone
// or can no longer be used passes it on to the next one.
QtObject {
    id: helper

    required property T.Popup popup
    property Item opener: null
    property int reason: Qt.OtherFocusReason

    readonly property var keyboardReasons: [Qt.TabFocusReason, Qt.BacktabFocusReason, Qt.ShortcutFocusReason, Qt.PopupFocusReason]

    function restore() {
        const item = helper.opener;
        helper.opener = null;
        if (!item || !item.Window.window)
            return;
        // Lost also when an enclosing focus scope (a Loader) holds it.
        const focused = item.Window.activeFocusItem;
        if (focused && focused !== item.Window.contentItem && focused.visible && !encloses(focused, item))
            return;
        let from = item;
        while (from && !from.visible)
            from = from.parent;
        const target = item.visible && item.enabled ? item : from ? from.nextItemInFocusChain(true) : null;
        if (target)
            target.forceActiveFocus(helper.reason);
    }

    function encloses(outer, inner) {
        for (let at = inner; at; at = at.parent) {
            if (at === outer)
                return true;
        }
        return false;
    }

    // Once the popup has given up the focus.
    readonly property Timer later: Timer {
        interval: 0
        onTriggered: helper.restore()
    }

    readonly property Connections watcher: Connections {
        target: helper.popup

        function onAboutToShow() {
            const window = helper.popup.parent ? helper.popup.parent.Window : null;
            const focused = window ? window.activeFocusItem : null;
            helper.opener = focused && focused !== window.contentItem ? focused : null;
            const control = helper.opener as T.Control;
            const asked = control ? control.focusReason : Qt.OtherFocusReason;
            helper.reason = helper.keyboardReasons.indexOf(asked) >= 0 ? Qt.PopupFocusReason : Qt.OtherFocusReason;
        }

        function onClosed() {
            helper.later.restart();
        }
    }
}
