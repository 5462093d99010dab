import QtQuick
import QtTest
import Brimvale.UI

TestCase {
    id: testCase

    visible: true
    name: "ConfirmAlert"
    width: 500
    height: 400
    when: windowShown

    Component {
        id: alertComponent

        Item {
            property alias alert: alert
            property int confirmations: 0

            anchors.fill: parent

            ConfirmAlert {
                id: alert

                title: "Remove it?"
                message: "It cannot be undone."
                onConfirmed: parent.confirmations += 1
            }
        }
    }

    function opened(destructive, guarded) {
        const host = createTemporaryObject(alertComponent, testCase);
        host.alert.destructive = destructive === undefined ? true : destructive;
        if (guarded !== undefined)
            host.alert.guarded = guarded;
        host.alert.open();
        tryVerify(() => host.alert.opened);
        return host;
    }

    // A destructive alert opens on Cancel: a stray Return or Space keeps everything, and
    // the destroying button is one Tab away. Any other alert opens on its confirming button.
    function test_theKeyboard_data() {
        return [
            {
                tag: "Return presses the focused Cancel",
                keys: [Qt.Key_Return],
                confirmations: 0
            },
            {
                tag: "Enter presses the focused Cancel",
                keys: [Qt.Key_Enter],
                confirmations: 0
            },
            {
                tag: "Space presses the focused Cancel",
                keys: [Qt.Key_Space],
                confirmations: 0
            },
            {
                tag: "Tab and Return press Delete",
                keys: [Qt.Key_Tab, Qt.Key_Return],
                confirmations: 1
            },
            {
                tag: "Tab and Space press Delete",
                keys: [Qt.Key_Tab, Qt.Key_Space],
                confirmations: 1
            },
            {
                tag: "Tab twice comes back to Cancel",
                keys: [Qt.Key_Tab, Qt.Key_Tab, Qt.Key_Space],
                confirmations: 0
            },
            {
                tag: "Escape cancels",
                keys: [Qt.Key_Escape],
                confirmations: 0
            },
            {
                tag: "Escape cancels with the focus on Delete",
                keys: [Qt.Key_Tab, Qt.Key_Escape],
                confirmations: 0
            },
            {
                tag: "a harmless alert opens on its confirming button",
                destructive: false,
                keys: [Qt.Key_Return],
                confirmations: 1
            },
            {
                tag: "a harmless alert is cancelled with Tab and Space",
                destructive: false,
                keys: [Qt.Key_Tab, Qt.Key_Space],
                confirmations: 0
            },
            {
                tag: "a guarded harmless alert opens on Cancel",
                destructive: false,
                guarded: true,
                keys: [Qt.Key_Return],
                confirmations: 0
            },
            {
                tag: "a guarded harmless alert confirms with Tab and Return",
                destructive: false,
                guarded: true,
                keys: [Qt.Key_Tab, Qt.Key_Return],
                confirmations: 1
            }
        ];
    }

    function test_theKeyboard(data) {
        const destructive = data.destructive === undefined ? true : data.destructive;
        const guarded = data.guarded === undefined ? destructive : data.guarded;
        const host = opened(destructive, data.guarded);
        compare(findChild(host.alert.contentItem, guarded ? "alertCancel" : "alertConfirm").activeFocus, true);
        for (const key of data.keys)
            keyClick(key);
        tryVerify(() => !host.alert.visible);
        compare(host.confirmations, data.confirmations);
    }

    function test_theDialogIsNamedAfterItsTitle() {
        const host = opened();
        compare(host.alert.title, "Remove it?");
        compare(findChild(host.alert.contentItem, "alertTitle").text, "Remove it?");
        compare(host.alert.header, null);
    }

    function test_theFocusRingShowsOnlyForKeyboardFocus() {
        const host = opened();
        const confirm = findChild(host.alert.contentItem, "alertConfirm");
        const cancel = findChild(host.alert.contentItem, "alertCancel");
        // Opened without keyboard focus anywhere: no ring yet.
        verify(cancel.activeFocus);
        verify(!findChild(cancel, "focusRing").visible);
        keyClick(Qt.Key_Tab);
        verify(confirm.activeFocus);
        verify(findChild(confirm, "focusRing").visible);
        verify(!findChild(cancel, "focusRing").visible);
        keyClick(Qt.Key_Tab);
        verify(findChild(cancel, "focusRing").visible);
    }
}
