import QtQuick
import QtQuick.Layouts
import Brimvale.UI

// Error lines, verbatim and in full, one under the other in red. Always open; it grows with
// its list inside the screen's own scroll area. Tab stops on it, so the keyboard scrolls it
// into view, and a screen reader reads it as a list of its lines.
CardBackground {
    id: card

    property var errors: []

    objectName: "errorsCard"
    padding: 14
    focusPolicy: Qt.TabFocus
    Accessible.role: Accessible.List
    Accessible.name: qsTrId("clean.errors.title") + ", " + card.errors.length
    Accessible.description: card.errors.join("\n")

    FocusRing {
        radius: 16
    }

    contentItem: ColumnLayout {
        spacing: 8

        RowLayout {
            Layout.fillWidth: true
            spacing: 8

            SymbolImage {
                Layout.alignment: Qt.AlignVCenter
                name: "xmark.octagon.fill"
                size: Typography.callout
                color: SystemColors.red
            }

            DSText {
                Layout.alignment: Qt.AlignVCenter
                text: qsTrId("clean.errors.title")
                font.pixelSize: Typography.callout
                font.weight: Font.Medium
            }

            CountBadge {
                objectName: "errorsCount"
                Layout.alignment: Qt.AlignVCenter
                count: card.errors.length
                tint: SystemColors.red
            }

            Item {
                Layout.fillWidth: true
            }
        }

        Repeater {
            model: card.errors

            delegate: DSText {
                required property string modelData

                objectName: "errorLine"
                Layout.fillWidth: true
                Accessible.role: Accessible.ListItem
                Accessible.name: modelData
                text: modelData
                wrapMode: Text.Wrap
                font.family: "monospace"
                font.pixelSize: Typography.caption
                color: SystemColors.red
            }
        }
    }
}
