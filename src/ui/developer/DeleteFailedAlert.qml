import QtQuick
import QtQuick.Controls.Basic
import Brimvale.UI

// The report of a deletion batch that failed in part: a title, the error lines verbatim,
// one per line, and OK. However it closes, `dismissed` follows. A Dialog, so that a screen
// reader hears it by its title.
Dialog {
    id: alert

    property var lines: []

    signal dismissed

    x: parent ? Math.round((parent.width - width) / 2) : 0
    y: parent ? Math.round((parent.height - height) / 2) : 0
    width: 400
    modal: true
    focus: true
    padding: 20
    closePolicy: Popup.CloseOnEscape
    title: qsTrId("common.deleteFailed")
    // The title is drawn inside, above the lines.
    header: null
    footer: null

    onClosed: alert.dismissed()

    ReturnFocus {
        popup: alert
        // It follows a confirmed deletion, never a click of its own.
        fallbackReason: Qt.PopupFocusReason
    }

    background: Rectangle {
        radius: 12
        color: DS.darkBg2
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.12)
    }

    contentItem: DeleteFailedContent {
        lines: alert.lines
        onAcknowledged: alert.close()
    }
}
