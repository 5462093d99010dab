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

    function opened() {
        const host = createTemporaryObject(alertComponent, testCase);
        host.alert.open();
        tryVerify(() => host.alert.opened);
        return host;
    }

    function test_theKeyboard_data() {
        return [
            {
                tag: "Return confirms",
                keys: [Qt.Key_Return],
                confirmations: 1
            },
            {
                tag: "Enter confirms",
                keys: [Qt.Key_Enter],
                confirmations: 1
            },
            {
                tag: "Space presses the focused confirming button",
                keys: [Qt.Key_Space],
                confirmations: 1
            },
            {
                tag: "Return confirms with the focus on Cancel",
                keys: [Qt.Key_Tab, Qt.Key_Return],
                confirmations: 1
            },
            {
                tag: "Space presses the focused Cancel",
                keys: [Qt.Key_Tab, Qt.Key_Space],
                confirmations: 0
            },
            {
                tag: "Escape cancels",
                keys: [Qt.Key_Escape],
                confirmations: 0
            }
        ];
    }

    function test_theKeyboard(data) {
        const host = opened();
        compare(findChild(host.alert.contentItem, "alertConfirm").activeFocus, true);
        for (const key of data.keys)
            keyClick(key);
        tryVerify(() => !host.alert.visible);
        compare(host.confirmations, data.confirmations);
    }

    function test_theFocusRingShowsOnlyForKeyboardFocus() {
        const host = opened();
        const confirm = findChild(host.alert.contentItem, "alertConfirm");
        const cancel = findChild(host.alert.contentItem, "alertCancel");
        // Opened without keyboard focus anywhere: no ring yet.
        verify(!findChild(confirm, "focusRing").visible);
        keyClick(Qt.Key_Tab);
        verify(cancel.activeFocus);
        verify(findChild(cancel, "focusRing").visible);
        verify(!findChild(confirm, "focusRing").visible);
        keyClick(Qt.Key_Tab);
        verify(findChild(confirm, "focusRing").visible);
    }
}
