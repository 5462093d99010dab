import QtQuick
import QtQuick.Templates as T

// Gives the keyboard focus back to the control that had it when its popup opened, once the
// popup has closed; Qt leaves it at the top of the window otherwise. A control that is gone
// or can no longer be used passes it on to the next one, and so does the screen when no
// control had it.
QtObject {
    id: helper

    required property T.Popup popup
    property Item opener: null
    property int reason: Qt.OtherFocusReason
    // How the focus comes back when no control had it as the popup opened (one that a
    // finished task opens): a keyboard reason shows the ring.
    property int fallbackReason: Qt.OtherFocusReason

    readonly property var keyboardReasons: [Qt.TabFocusReason, Qt.BacktabFocusReason, Qt.ShortcutFocusReason, Qt.PopupFocusReason]

    function restore() {
        const item = helper.opener;
        helper.opener = null;
        const screen = helper.popup.parent as Item;
        if (!screen || !screen.Window.window)
            return;
        // Lost also when an enclosing focus scope (a Loader) holds it.
        const focused = screen.Window.activeFocusItem;
        if (focused && focused !== screen.Window.contentItem && focused.visible && !(item && encloses(focused, item)))
            return;
        // An opener inside another popup (one closing as this one opened) is no place to
        // return to, nor is none (the focus was already lost when the popup opened, say with
        // the button that had it): the screen that shows this popup is.
        let from = item && encloses(screen, item) ? item : screen;
        while (from && !from.visible)
            from = from.parent;
        let target = from === item && item.enabled ? item : from ? from.nextItemInFocusChain(true) : null;
        // A scope that held the focus for a control it no longer shows (a Loader) is no
        // control: its first one takes it.
        if (target && !target.activeFocusOnTab)
            target = target.nextItemInFocusChain(true);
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
            helper.reason = helper.keyboardReasons.indexOf(asked) >= 0 ? Qt.PopupFocusReason : control ? Qt.OtherFocusReason : helper.fallbackReason;
        }

        function onClosed() {
            helper.later.restart();
        }
    }
}
