import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Brimvale.UI

// Shown when reading the Trash was refused: offers the system settings page for full disk
// access. The card only asks for the page; its user opens it, through the screen's model.
Item {
    id: card

    readonly property url settingsUrl: "x-apple.systempreferences:com.apple.preference.security?Privacy_AllFiles"

    // Each click asks again.
    signal openSettingsRequested(url page)

    implicitWidth: row.implicitWidth + 28
    implicitHeight: row.implicitHeight + 28

    Rectangle {
        anchors.fill: parent
        radius: 12
        color: Qt.rgba(SystemColors.orange.r, SystemColors.orange.g, SystemColors.orange.b, 0.08)
        border.width: 1
        border.color: Qt.rgba(SystemColors.orange.r, SystemColors.orange.g, SystemColors.orange.b, 0.3)
    }

    RowLayout {
        id: row

        x: 14
        y: 14
        width: card.width - 28
        spacing: 12

        SymbolImage {
            Layout.alignment: Qt.AlignVCenter
            name: "lock.fill"
            size: 16
            color: SystemColors.orange
        }

        ColumnLayout {
            Layout.alignment: Qt.AlignVCenter
            Layout.fillWidth: true
            Layout.minimumWidth: 0
            spacing: 3

            DSText {
                objectName: "fdaTitle"
                Layout.fillWidth: true
                text: qsTrId("clean.fda.title")
                font.pixelSize: 13
                font.weight: Font.DemiBold
                wrapMode: Text.Wrap
            }

            DSText {
                objectName: "fdaBody"
                Layout.fillWidth: true
                text: qsTrId("clean.fda.body")
                font.pixelSize: 12
                color: DS.darkSecondary
                wrapMode: Text.Wrap
            }
        }

        Button {
            id: settingsButton

            objectName: "fdaOpenSettings"
            Layout.alignment: Qt.AlignVCenter
            text: qsTrId("clean.fda.openSettings")
            font.pixelSize: Typography.callout
            focusPolicy: Qt.TabFocus
            Accessible.onPressAction: if (enabled) clicked()
            Keys.onReturnPressed: if (enabled) clicked()
            Keys.onEnterPressed: if (enabled) clicked()
            leftPadding: 10
            rightPadding: 10
            topPadding: 3
            bottomPadding: 3
            onClicked: card.openSettingsRequested(card.settingsUrl)

            contentItem: DSText {
                text: settingsButton.text
                font: settingsButton.font
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }

            background: Rectangle {
                implicitHeight: 20
                radius: 5
                color: settingsButton.down ? Qt.rgba(1, 1, 1, 0.2) : Qt.rgba(1, 1, 1, 0.12)
                border.width: 0.5
                border.color: Qt.rgba(1, 1, 1, 0.18)
            }

            FocusRing {
                radius: 7
            }
        }
    }
}
