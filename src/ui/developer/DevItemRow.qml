import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Brimvale.UI

// The common frame of the developer screen's item rows: an optional checkbox, an icon, a
// name over a detail line, an optional state capsule, the size and an optional reveal
// button. A click anywhere outside the checkbox and the reveal button toggles the row
// when `tapToggles` is set. Texts arrive as they are shown.
Item {
    id: row

    property bool hasCheckbox: true
    property bool isSelected: false
    property bool tintsSelection: true
    property bool tapToggles: true

    property string iconName
    property color iconColor: DS.darkSecondary
    property real iconFrameWidth: 18
    // The icon on a 34-point tile instead of in a bare frame.
    property bool iconOnTile: false

    property string title
    property real titleSize: Typography.callout
    property color titleColor: DS.darkText
    property string detail
    // What a screen reader hears besides the title: the detail line unless a row tells
    // itself apart from rows of the same title with more.
    property string accessibleDetail: hasDetail ? detail : ""
    property bool hasDetail: true
    // What the row's controls are called: the title, with more where another row of the
    // list has the same one.
    property string accessibleTitle: title
    property real detailSize: Typography.caption
    property color detailColor: SystemColors.secondaryLabel
    property real textSpacing: 1

    property string stateText
    property color stateColor: SystemColors.secondaryLabel

    property string sizeText
    property color sizeColor: SystemColors.secondaryLabel
    property real sizeTextSize: Typography.callout
    property int sizeWeight: Font.DemiBold
    property real sizeMinimumWidth: 80

    property bool hasReveal: true
    property real verticalPadding: 9
    // The card's corner radius where the row touches the card's top or bottom edge, so
    // the selection tint follows the card's rounded corners.
    property real topCornerRadius: 0
    property real bottomCornerRadius: 0

    signal toggle
    signal reveal

    implicitWidth: layout.implicitWidth + 28
    implicitHeight: layout.implicitHeight + 2 * verticalPadding
    Accessible.role: Accessible.ListItem
    Accessible.name: sizeText.length > 0 ? title + ", " + sizeText : title
    Accessible.description: accessibleDetail

    Item {
        anchors.fill: parent
        clip: true

        // Rounded at both ends; an end that needs square corners reaches past the row
        // and is clipped.
        Rectangle {
            readonly property real corner: Math.max(row.topCornerRadius, row.bottomCornerRadius)

            objectName: "selectionTint"
            x: 0
            y: row.topCornerRadius > 0 ? 0 : -corner
            width: parent.width
            height: parent.height + (row.topCornerRadius > 0 ? 0 : corner) + (row.bottomCornerRadius > 0 ? 0 : corner)
            radius: corner
            visible: row.tintsSelection && row.isSelected
            color: Qt.rgba(DS.accentBlue.r, DS.accentBlue.g, DS.accentBlue.b, 0.08)
        }
    }

    // Below the controls, so the checkbox and the reveal button take their own clicks.
    MouseArea {
        objectName: "rowTapArea"
        anchors.fill: parent
        enabled: row.tapToggles
        onClicked: row.toggle()
    }

    RowLayout {
        id: layout

        anchors.fill: parent
        anchors.leftMargin: 14
        anchors.rightMargin: 14
        anchors.topMargin: row.verticalPadding
        anchors.bottomMargin: row.verticalPadding
        spacing: 12

        CustomCheckbox {
            objectName: "rowCheckbox"
            Layout.alignment: Qt.AlignVCenter
            visible: row.hasCheckbox
            checked: row.isSelected
            // The row's figures, on the control that takes the focus.
            accessibleName: row.sizeText.length > 0 ? row.accessibleTitle + ", " + row.sizeText : row.accessibleTitle
            accessibleDescription: row.hasDetail && row.detail.length > 0 && row.stateText.length > 0 ? row.detail + ", " + row.stateText : row.hasDetail && row.detail.length > 0 ? row.detail : row.stateText
            onToggled: row.toggle()
        }

        Item {
            objectName: "rowIconFrame"
            Layout.alignment: Qt.AlignVCenter
            implicitWidth: row.iconOnTile ? 34 : row.iconFrameWidth
            implicitHeight: row.iconOnTile ? 34 : icon.height

            Rectangle {
                anchors.fill: parent
                visible: row.iconOnTile
                radius: 8
                color: DS.darkBg3
            }

            SymbolImage {
                id: icon

                anchors.centerIn: parent
                name: row.iconName
                size: 15
                color: row.iconColor
            }
        }

        ColumnLayout {
            Layout.alignment: Qt.AlignVCenter
            Layout.fillWidth: true
            Layout.minimumWidth: 0
            spacing: row.textSpacing

            DSText {
                objectName: "rowTitle"
                Layout.fillWidth: true
                text: row.title
                font.pointSize: Typography.pointsForPixels(row.titleSize)
                font.weight: Font.Medium
                color: row.titleColor
                elide: Text.ElideRight
            }

            DSText {
                objectName: "rowDetail"
                Layout.fillWidth: true
                visible: row.hasDetail
                text: row.detail
                font.pointSize: Typography.pointsForPixels(row.detailSize)
                color: row.detailColor
                elide: Text.ElideRight
            }
        }

        Rectangle {
            objectName: "stateCapsule"
            Layout.alignment: Qt.AlignVCenter
            visible: row.stateText.length > 0
            implicitWidth: stateLabel.implicitWidth + 14
            implicitHeight: stateLabel.implicitHeight + 4
            radius: height / 2
            color: Qt.rgba(row.stateColor.r, row.stateColor.g, row.stateColor.b, 0.14)

            DSText {
                id: stateLabel

                objectName: "stateText"
                anchors.centerIn: parent
                text: row.stateText
                font.pixelSize: Typography.caption
                font.weight: Font.Medium
                color: row.stateColor
            }
        }

        DSText {
            objectName: "rowSize"
            Layout.alignment: Qt.AlignVCenter
            Layout.minimumWidth: row.sizeMinimumWidth
            horizontalAlignment: Text.AlignRight
            text: row.sizeText
            font.pointSize: Typography.pointsForPixels(row.sizeTextSize)
            font.weight: row.sizeWeight
            // Monospaced, so the sizes of the rows above one another line up.
            font.family: "monospace"
            color: row.sizeColor
        }

        FocusButton {
            id: revealButton

            objectName: "revealButton"
            Layout.alignment: Qt.AlignVCenter
            visible: row.hasReveal
            hoverEnabled: true
            implicitWidth: 22
            implicitHeight: 22
            padding: 0
            text: qsTrId("developer.help.revealFinder")
            Accessible.name: L10n.format("largeFiles.revealOf", [row.accessibleTitle])
            onClicked: row.reveal()

            contentItem: Item {
                SymbolImage {
                    anchors.centerIn: parent
                    name: "folder"
                    size: 14
                    color: SystemColors.secondaryLabel
                    opacity: revealButton.down ? 0.6 : 1
                }
            }

            HelpToolTip {
                text: qsTrId("developer.help.revealFinder")
                visible: revealButton.hovered
            }
        }
    }
}
