import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Brimvale.UI

// A card of the developer screen: a heading with a help text and, while `hasDelete` is
// set, a remove button showing the selected size; below it the rows it is given.
ColumnLayout {
    id: section

    property string title
    property real selectedBytes: 0
    property string help
    // The screen sets it only while the card's selection is not empty.
    property bool hasDelete: false
    // The file-style text of `selectedBytes`.
    property string selectedSizeText

    default property alias content: rows.data

    signal remove

    spacing: 10

    RowLayout {
        objectName: "sectionHeading"
        Layout.fillWidth: true
        spacing: 0

        DSText {
            objectName: "sectionTitle"
            Layout.fillWidth: true
            Layout.minimumWidth: 0
            text: section.title.toUpperCase()
            font.pixelSize: 13
            font.weight: Font.DemiBold
            font.letterSpacing: 0.06
            color: DS.darkSecondary
            maximumLineCount: 1
            elide: Text.ElideRight
        }

        Item {
            Layout.minimumWidth: 8
            implicitWidth: 8
        }

        IconTextButton {
            id: removeButton

            readonly property bool hasSelectedBytes: section.selectedBytes >= 1

            objectName: "removeButton"
            Layout.alignment: Qt.AlignVCenter
            visible: section.hasDelete
            enabled: hasSelectedBytes
            opacity: down ? 0.85 : 1
            symbol: "trash"
            symbolSize: 12
            text: hasSelectedBytes ? L10n.format("developer.action.removeSelectedSize", [section.selectedSizeText]) : qsTrId("developer.action.removeSelected")
            textSize: 13.5
            weight: Font.DemiBold
            gap: 7
            foreground: hasSelectedBytes ? SystemColors.white : DS.darkSecondary
            fill: hasSelectedBytes ? SystemColors.destructiveRed : DS.darkBg3
            radius: 10
            leftPadding: 16
            rightPadding: 16
            topPadding: 9
            bottomPadding: 9
            helpText: qsTrId("developer.help.deleteSelected")
            // Each section has one; the section's title tells them apart.
            Accessible.name: L10n.format("common.actionIn", [text, section.title])
            onClicked: section.remove()
        }

        HoverHandler {
            id: headingHover
        }

        HelpToolTip {
            text: section.help
            visible: headingHover.hovered && !removeButton.hovered && section.help.length > 0
        }
    }

    Rectangle {
        objectName: "sectionCard"
        Layout.fillWidth: true
        implicitHeight: rows.implicitHeight
        radius: 16
        color: DS.darkBg2

        ColumnLayout {
            id: rows

            width: parent.width
            spacing: 0
        }

        Rectangle {
            anchors.fill: parent
            z: 1
            radius: 16
            color: "transparent"
            border.width: 0.5
            border.color: DS.darkBorder
        }
    }
}
