import QtQuick
import QtQuick.Controls.Basic
import Brimvale.UI

// The report of a deletion batch that failed in part: a title, the error lines verbatim,
// one per line, and OK. However it closes, `dismissed` follows.
Popup {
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

    onClosed: alert.dismissed()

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
