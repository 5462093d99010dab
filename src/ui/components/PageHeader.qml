import QtQuick
import QtQuick.Layouts
import Brimvale.UI

// The title block at the top of a screen. Texts arrive already looked up.
Item {
    id: header

    property string icon
    property color iconColor: SystemColors.blue
    property string title
    property string subtitle
    property bool showSafeMode: false

    implicitWidth: row.implicitWidth + 48
    implicitHeight: row.implicitHeight + 18 + 14

    RowLayout {
        id: row

        x: 24
        y: 18
        width: header.width - 48
        spacing: 16

        Rectangle {
            objectName: "headerTile"
            Layout.alignment: Qt.AlignVCenter
            implicitWidth: 48
            implicitHeight: 48
            radius: 14
            color: Qt.rgba(header.iconColor.r, header.iconColor.g, header.iconColor.b, 0.16)

            SymbolImage {
                anchors.centerIn: parent
                name: header.icon
                size: 24
                color: header.iconColor
            }
        }

        ColumnLayout {
            objectName: "headerTexts"
            Layout.alignment: Qt.AlignVCenter
            Layout.fillWidth: true
            Layout.minimumWidth: 0
            Layout.preferredWidth: implicitWidth
            Layout.maximumWidth: implicitWidth
            spacing: 2

            DSText {
                objectName: "headerTitle"
                Layout.fillWidth: true
                text: header.title
                font.pixelSize: 21
                font.weight: Font.Bold
                wrapMode: Text.Wrap
            }

            DSText {
                objectName: "headerSubtitle"
                Layout.fillWidth: true
                text: header.subtitle
                font.pixelSize: 14
                color: DS.darkSecondary
                wrapMode: Text.Wrap
            }
        }

        Item {
            Layout.fillWidth: true
        }

        Rectangle {
            objectName: "safeModeBadge"
            Layout.alignment: Qt.AlignVCenter
            visible: header.showSafeMode
            implicitWidth: safeModeRow.implicitWidth + 20
            implicitHeight: safeModeRow.implicitHeight + 12
            radius: height / 2
            color: Qt.rgba(DS.accentGreen.r, DS.accentGreen.g, DS.accentGreen.b, 0.15)

            Row {
                id: safeModeRow

                x: 10
                y: 6
                spacing: 5

                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 7
                    height: 7
                    radius: 3.5
                    color: DS.accentGreen
                }

                DSText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTrId("nav.safeMode")
                    font.pixelSize: Typography.caption
                    font.weight: Font.Medium
                    color: DS.accentGreen
                }
            }
        }
    }
}
