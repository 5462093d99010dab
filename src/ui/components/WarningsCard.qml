import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Brimvale.UI

// The warning lines of a scan, shown verbatim in list order. Collapsed to its header until
// the user opens it; a click anywhere on the header opens or closes it. Long lists scroll
// inside 160 points, and only the lines in view are built.
CardBackground {
    id: card

    property var warnings: []
    // View state: every new card starts collapsed.
    property bool expanded: false

    readonly property real listHeight: Math.min(160, lines.contentHeight + lines.topMargin + lines.bottomMargin)

    implicitWidth: column.implicitWidth
    implicitHeight: column.implicitHeight

    ColumnLayout {
        id: column

        width: card.width
        spacing: 0

        FocusButton {
            id: header

            objectName: "warningsHeader"
            Layout.fillWidth: true
            leftPadding: 14
            rightPadding: 14
            topPadding: 10
            bottomPadding: 10
            hoverEnabled: true
            text: qsTrId("clean.warnings.title")
            onClicked: card.expanded = !card.expanded

            background: Item {}

            contentItem: RowLayout {
                spacing: 8

                SymbolImage {
                    Layout.alignment: Qt.AlignVCenter
                    name: "exclamationmark.triangle.fill"
                    size: Typography.callout
                    color: SystemColors.orange
                }

                DSText {
                    Layout.alignment: Qt.AlignVCenter
                    text: header.text
                    font.pixelSize: Typography.callout
                    font.weight: Font.Medium
                }

                CountBadge {
                    objectName: "warningsCount"
                    Layout.alignment: Qt.AlignVCenter
                    count: card.warnings.length
                    tint: SystemColors.orange
                }

                Item {
                    Layout.fillWidth: true
                }

                SymbolImage {
                    objectName: "warningsChevron"
                    Layout.alignment: Qt.AlignVCenter
                    name: card.expanded ? "chevron.up" : "chevron.down"
                    size: Typography.caption
                    color: SystemColors.secondaryLabel
                }
            }

            HelpToolTip {
                text: qsTrId("clean.warnings.help")
                visible: header.hovered
            }
        }

        Item {
            objectName: "warningsBody"
            Layout.fillWidth: true
            implicitHeight: card.expanded ? card.listHeight + 1 : 0
            visible: implicitHeight > 0
            clip: true

            Behavior on implicitHeight {
                enabled: Motion.enabled

                NumberAnimation {
                    duration: 200
                    easing.type: Easing.InOutQuad
                }
            }

            Rectangle {
                width: parent.width
                height: 1
                color: SystemColors.separator
            }

            ListView {
                id: lines

                objectName: "warningLines"
                y: 1
                width: parent.width
                height: card.listHeight
                topMargin: 8
                bottomMargin: 8
                spacing: 2
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                model: card.warnings

                ScrollBar.vertical: ScrollBar {
                    policy: card.listHeight >= 160 ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
                }

                delegate: TextEdit {
                    required property string modelData

                    objectName: "warningLine"
                    x: 14
                    width: lines.width - 28
                    text: modelData
                    textFormat: TextEdit.PlainText
                    readOnly: true
                    selectByMouse: true
                    wrapMode: TextEdit.Wrap
                    font.family: "monospace"
                    font.pixelSize: Typography.caption
                    color: SystemColors.secondaryLabel
                    selectionColor: DS.accentBlue
                }
            }
        }
    }
}
