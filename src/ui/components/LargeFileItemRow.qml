import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Brimvale.UI

// One listed file or entry: checkbox, tile, name over folder path, size and a reveal
// button. Knows nothing of any model: it shows its texts verbatim and reports clicks. A
// click anywhere on the row, or on its checkbox, asks for the negation of `isSelected`.
Item {
    id: row

    property string name
    property string path
    // Already formatted by the caller.
    property string size
    property bool isSelected: false

    signal toggled(bool selected)
    signal reveal

    // The row's checkbox takes the keyboard focus.
    function takeFocus(reason) {
        checkbox.takeFocus(reason);
    }

    implicitWidth: layout.implicitWidth + 36
    implicitHeight: layout.implicitHeight + 28
    Accessible.role: Accessible.ListItem
    Accessible.name: name + ", " + size
    Accessible.description: path

    Rectangle {
        objectName: "rowTint"
        anchors.fill: parent
        color: row.isSelected ? Qt.rgba(SystemColors.blue.r, SystemColors.blue.g, SystemColors.blue.b, 0.08) : "transparent"
    }

    // Behind the checkbox and the reveal button, which take their own clicks.
    MouseArea {
        objectName: "rowHitArea"
        anchors.fill: parent
        onClicked: row.toggled(!row.isSelected)
    }

    RowLayout {
        id: layout

        x: 18
        y: 14
        width: row.width - 36
        spacing: 14

        CustomCheckbox {
            id: checkbox

            objectName: "rowCheckbox"
            Layout.alignment: Qt.AlignVCenter
            checked: row.isSelected
            // The size and the folder, which also tell rows of one name apart; the whole
            // name once more when the row cuts it.
            accessibleName: L10n.format("largeFiles.rowIn", [row.name, row.size, row.path])
            accessibleDescription: nameText.truncated ? row.name : ""
            onToggled: row.toggled(!row.isSelected)
        }

        Rectangle {
            Layout.alignment: Qt.AlignVCenter
            implicitWidth: 34
            implicitHeight: 34
            radius: 9
            color: DS.darkBg3

            SymbolImage {
                anchors.centerIn: parent
                name: "doc.fill"
                size: 17
                color: DS.darkSecondary
            }
        }

        ColumnLayout {
            Layout.alignment: Qt.AlignVCenter
            Layout.fillWidth: true
            Layout.minimumWidth: 0
            spacing: 2

            DSText {
                id: nameText

                objectName: "rowName"
                Layout.fillWidth: true
                text: row.name
                font.pointSize: Typography.pointsForPixels(14.5)
                font.weight: Font.Medium
                elide: Text.ElideRight
                maximumLineCount: 1

                HoverHandler {
                    id: nameHover
                }

                HelpToolTip {
                    objectName: "nameHelp"
                    text: row.name
                    visible: nameText.truncated && nameHover.hovered
                }
            }

            DSText {
                objectName: "rowPath"
                Layout.fillWidth: true
                text: row.path
                font.family: "monospace"
                font.pointSize: Typography.pointsForPixels(12.5)
                color: DS.darkSecondary
                elide: Text.ElideMiddle
                maximumLineCount: 1
            }
        }

        DSText {
            objectName: "rowSize"
            Layout.alignment: Qt.AlignVCenter
            text: row.size
            font.family: "monospace"
            font.pixelSize: 14
            font.weight: Font.DemiBold
        }

        FocusButton {
            id: revealButton

            objectName: "rowReveal"
            Layout.alignment: Qt.AlignVCenter
            implicitWidth: 32
            implicitHeight: 32
            hoverEnabled: true
            focusRadius: 9
            text: qsTrId("largeFiles.help.finder")
            // Told apart from the other rows' by the file and its folder.
            Accessible.name: L10n.format("largeFiles.revealOf", [row.path + "/" + row.name])
            Accessible.description: row.path
            onClicked: row.reveal()

            background: Rectangle {
                radius: 9
                color: revealButton.down ? Qt.lighter(DS.darkBg3, 1.3) : DS.darkBg3
            }

            contentItem: Item {
                SymbolImage {
                    anchors.centerIn: parent
                    name: "arrow.up.right"
                    size: 15
                    color: DS.darkSecondary
                }
            }

            HelpToolTip {
                text: qsTrId("largeFiles.help.finder")
                visible: revealButton.hovered
            }
        }
    }
}
