import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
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

    contentItem: ColumnLayout {
        spacing: 10

        DSText {
            objectName: "alertTitle"
            Layout.fillWidth: true
            text: qsTrId("common.deleteFailed")
            font.pixelSize: 14
            font.weight: Font.DemiBold
            wrapMode: Text.Wrap
        }

        ScrollView {
            id: scroller

            Layout.fillWidth: true
            Layout.preferredHeight: Math.min(message.implicitHeight, 260)
            contentWidth: availableWidth
            clip: true

            DSText {
                id: message

                objectName: "alertMessage"
                width: scroller.availableWidth
                text: alert.lines.join("\n")
                font.pixelSize: 12
                color: DS.darkSecondary
                wrapMode: Text.Wrap
            }
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.topMargin: 8

            Item {
                Layout.fillWidth: true
            }

            IconTextButton {
                objectName: "alertOk"
                text: qsTrId("common.ok")
                textSize: 13
                weight: Font.DemiBold
                foreground: SystemColors.white
                fill: DS.accentBlue
                leftPadding: 18
                rightPadding: 18
                topPadding: 6
                bottomPadding: 6
                radius: 7
                onClicked: alert.close()
            }
        }
    }
}
