import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Brimvale.UI

// The findings of one category, for narrowing what a clean removes: a header that describes
// the category, one row per finding, and a footer with the selection's figures, a select
// all or none button and Done. Holds no state; every figure comes from the model.
Rectangle {
    id: sheet

    required property CleanerViewModel vm
    required property string categoryId

    readonly property var info: vm.categoryInfo(categoryId)
    readonly property color riskColor: info.risk === 2 ? SystemColors.destructiveRed : info.risk === 1 ? SystemColors.orange : DS.accentGreen
    // The figures read the model's change counters (never negative), so that they are
    // computed again whenever the model publishes.
    readonly property int totalCount: vm.resultsRevision >= 0 ? vm.findingCount(categoryId) : 0
    readonly property int includedCount: vm.revision >= 0 ? vm.includedCount(categoryId) : 0

    // Closes the sheet; the selection stays as it is.
    signal dismiss

    implicitWidth: 720
    implicitHeight: 560
    color: DS.darkBg1

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Rectangle {
            objectName: "sheetHeader"
            Layout.fillWidth: true
            implicitHeight: header.implicitHeight + 28
            color: DS.darkBg2

            ColumnLayout {
                id: header

                x: 18
                y: 14
                width: parent.width - 36
                spacing: 10

                RowLayout {
                    Layout.fillWidth: true
                    spacing: 11

                    Rectangle {
                        Layout.alignment: Qt.AlignVCenter
                        implicitWidth: 36
                        implicitHeight: 36
                        radius: 10
                        color: DS.darkBg3

                        SymbolImage {
                            anchors.centerIn: parent
                            name: sheet.info.iconName || ""
                            size: 17
                            color: DS.darkSecondary
                        }
                    }

                    ColumnLayout {
                        Layout.alignment: Qt.AlignVCenter
                        Layout.fillWidth: true
                        Layout.minimumWidth: 0
                        spacing: 2

                        RowLayout {
                            spacing: 7

                            DSText {
                                objectName: "sheetTitle"
                                text: qsTrId(sheet.info.nameKey || "")
                                font.pixelSize: 16
                                font.weight: Font.DemiBold
                            }

                            RiskBadge {
                                objectName: "sheetRisk"
                                Layout.alignment: Qt.AlignVCenter
                                visible: (sheet.info.risk || 0) !== 0
                                risk: sheet.info.risk || 0
                            }
                        }

                        DSText {
                            objectName: "sheetSummary"
                            Layout.fillWidth: true
                            text: sheet.vm.resultsRevision >= 0 ? L10n.format("clean.detail.summary", [sheet.vm.byteText(sheet.vm.resultBytes(sheet.categoryId)), sheet.totalCount]) : ""
                            font.pointSize: Typography.pointsForPixels(12.5)
                            color: DS.darkSecondary
                            elide: Text.ElideRight
                        }
                    }

                    FocusButton {
                        id: closeButton

                        objectName: "sheetClose"
                        Layout.alignment: Qt.AlignTop
                        padding: 7
                        text: qsTrId("common.close")
                        onClicked: sheet.dismiss()

                        contentItem: SymbolImage {
                            name: "xmark"
                            size: 12
                            color: DS.darkSecondary
                        }

                        background: Item {}
                    }
                }

                DSText {
                    objectName: "sheetDescription"
                    Layout.fillWidth: true
                    text: qsTrId(sheet.info.tooltipKey || "")
                    font.pointSize: Typography.pointsForPixels(12.5)
                    color: DS.darkSecondary
                    wrapMode: Text.Wrap
                }

                Rectangle {
                    objectName: "consequenceBox"
                    Layout.fillWidth: true
                    visible: sheet.info.hasConsequence === true
                    implicitHeight: consequence.implicitHeight + 14
                    radius: 8
                    color: Qt.rgba(sheet.riskColor.r, sheet.riskColor.g, sheet.riskColor.b, 0.1)

                    RowLayout {
                        id: consequence

                        x: 10
                        y: 7
                        width: parent.width - 20
                        spacing: 7

                        SymbolImage {
                            Layout.alignment: Qt.AlignTop
                            Layout.topMargin: 1
                            name: "exclamationmark.triangle.fill"
                            size: 11
                            color: sheet.riskColor
                        }

                        DSText {
                            objectName: "consequenceText"
                            Layout.fillWidth: true
                            text: sheet.info.consequence || ""
                            font.pointSize: Typography.pointsForPixels(12.5)
                            color: sheet.riskColor
                            wrapMode: Text.Wrap
                        }
                    }
                }

                DSText {
                    objectName: "sheetPlace"
                    Layout.fillWidth: true
                    text: sheet.info.pathSubtitle || ""
                    font.family: "monospace"
                    font.pointSize: Typography.pointsForPixels(11.5)
                    color: DS.darkSecondary
                    opacity: 0.8
                    elide: Text.ElideMiddle
                    maximumLineCount: 1
                }
            }
        }

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: SystemColors.separator
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            DSText {
                objectName: "sheetEmpty"
                anchors.centerIn: parent
                visible: sheet.totalCount === 0
                text: qsTrId("clean.detail.empty")
                font.pixelSize: 13
                color: DS.darkSecondary
            }

            ListView {
                id: list

                objectName: "findingList"
                anchors.fill: parent
                visible: sheet.totalCount > 0
                clip: true
                boundsBehavior: Flickable.StopAtBounds

                KeepFocusVisible {
                    flickable: list
                }
                model: sheet.totalCount

                ScrollBar.vertical: ScrollBar {
                    policy: list.contentHeight > list.height ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
                }

                delegate: ColumnLayout {
                    id: entry

                    required property int index

                    width: ListView.view.width
                    spacing: 0

                    FindingRow {
                        objectName: "findingRow"
                        Layout.fillWidth: true
                        vm: sheet.vm
                        categoryId: sheet.categoryId
                        findingIndex: entry.index
                    }

                    Rectangle {
                        objectName: "findingDivider"
                        Layout.fillWidth: true
                        implicitHeight: 1
                        color: Qt.rgba(1, 1, 1, 0.06)
                    }
                }
            }
        }

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: SystemColors.separator
        }

        Rectangle {
            objectName: "sheetFooter"
            Layout.fillWidth: true
            implicitHeight: footer.implicitHeight + 24
            color: DS.darkBg2

            RowLayout {
                id: footer

                x: 18
                y: 12
                width: parent.width - 36
                spacing: 12

                FocusButton {
                    id: selectButton

                    objectName: "selectButton"
                    Layout.alignment: Qt.AlignVCenter
                    enabled: sheet.totalCount > 0
                    opacity: enabled ? 1 : 0.5
                    text: sheet.includedCount === sheet.totalCount ? qsTrId("clean.detail.selectNone") : qsTrId("clean.detail.selectAll")
                    onClicked: sheet.vm.toggleAllFindingsIn(sheet.categoryId)

                    contentItem: DSText {
                        objectName: "selectLabel"
                        text: selectButton.text
                        font.pointSize: Typography.pointsForPixels(12.5)
                        font.weight: Font.Medium
                        color: DS.accentBlue
                    }

                    background: Item {}
                }

                Item {
                    Layout.fillWidth: true
                }

                DSText {
                    objectName: "sheetFooterSummary"
                    Layout.alignment: Qt.AlignVCenter
                    text: sheet.vm.revision >= 0 ? L10n.format("clean.detail.footer", [sheet.includedCount, sheet.totalCount, sheet.vm.byteText(sheet.vm.selectedBytesIn(sheet.categoryId))]) : ""
                    font.pointSize: Typography.pointsForPixels(12.5)
                    color: DS.darkSecondary
                }

                IconTextButton {
                    objectName: "doneButton"
                    Layout.alignment: Qt.AlignVCenter
                    text: qsTrId("common.done")
                    textSize: 13
                    weight: Font.DemiBold
                    foreground: SystemColors.white
                    fill: DS.accentBlue
                    leftPadding: 16
                    rightPadding: 16
                    topPadding: 7
                    bottomPadding: 7
                    radius: 7
                    onClicked: sheet.dismiss()
                }
            }
        }
    }
}
