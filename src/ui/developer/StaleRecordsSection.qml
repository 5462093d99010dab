import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Brimvale.UI

// The card of stale simulator records: a heading with select-all and, while `hasDelete` is
// set, a remove button; an explanation; one checkbox row per record.
ColumnLayout {
    id: section

    // Maps of DeveloperViewModel.staleRecords: {udid, name}.
    property var records: []
    // The selected records' item keys.
    property var selected: []
    // The screen sets it only while the selection is not empty.
    property bool hasDelete: false

    // By the record's item key.
    signal toggle(string key)
    signal selectAll
    signal remove

    spacing: 10

    RowLayout {
        objectName: "staleHeading"
        Layout.fillWidth: true
        spacing: 10

        DSText {
            objectName: "staleTitle"
            Layout.fillWidth: true
            Layout.minimumWidth: 0
            text: qsTrId("developer.section.stale").toUpperCase()
            font.pixelSize: 13
            font.weight: Font.DemiBold
            font.letterSpacing: 0.06
            color: DS.darkSecondary
            wrapMode: Text.Wrap
        }

        FocusButton {
            id: selectAllButton

            objectName: "selectAllButton"
            Layout.alignment: Qt.AlignVCenter
            padding: 0
            text: qsTrId("developer.stale.selectAll")
            onClicked: section.selectAll()

            contentItem: DSText {
                text: selectAllButton.text
                font.pixelSize: 12
                font.weight: Font.Medium
                color: DS.accentBlue
                opacity: selectAllButton.down ? 0.7 : 1
            }
        }

        IconTextButton {
            objectName: "staleRemoveButton"
            Layout.alignment: Qt.AlignVCenter
            visible: section.hasDelete
            symbol: "trash"
            symbolSize: 12
            text: L10n.format("developer.stale.remove", [section.selected.length])
            textSize: 12.5
            weight: Font.DemiBold
            gap: 6
            foreground: SystemColors.white
            fill: SystemColors.destructiveRed
            radius: 8
            leftPadding: 12
            rightPadding: 12
            topPadding: 6
            bottomPadding: 6
            onClicked: section.remove()
        }
    }

    DSText {
        objectName: "staleExplanation"
        Layout.fillWidth: true
        text: qsTrId("developer.stale.explanation")
        font.pointSize: Typography.pointsForPixels(12.5)
        color: DS.darkSecondary
        wrapMode: Text.Wrap
    }

    Rectangle {
        objectName: "staleCard"
        Layout.fillWidth: true
        implicitHeight: staleRows.implicitHeight
        radius: 12
        color: DS.darkBg2

        ColumnLayout {
            id: staleRows

            width: parent.width
            spacing: 0

            Repeater {
                model: section.records

                delegate: ColumnLayout {
                    id: entry

                    required property var modelData
                    required property int index

                    readonly property bool isSelected: section.selected.indexOf(modelData.key) >= 0

                    Layout.fillWidth: true
                    spacing: 0

                    Item {
                        objectName: "staleRow"
                        Layout.fillWidth: true
                        implicitHeight: recordRow.implicitHeight + 16

                        property string udid: entry.modelData.udid
                        property bool isSelected: entry.isSelected

                        Accessible.role: Accessible.ListItem
                        Accessible.name: entry.modelData.name
                        Accessible.description: entry.modelData.udid

                        MouseArea {
                            objectName: "staleTapArea"
                            anchors.fill: parent
                            onClicked: section.toggle(entry.modelData.key)
                        }

                        RowLayout {
                            id: recordRow

                            anchors.fill: parent
                            anchors.leftMargin: 14
                            anchors.rightMargin: 14
                            anchors.topMargin: 8
                            anchors.bottomMargin: 8
                            spacing: 12

                            CustomCheckbox {
                                objectName: "staleCheckbox"
                                Layout.alignment: Qt.AlignVCenter
                                checked: entry.isSelected
                                // A record's name may be another's too: its identifier tells
                                // them apart.
                                accessibleName: entry.modelData.name + ", " + entry.modelData.udid
                                accessibleDescription: qsTrId("developer.stale.missing")
                                onToggled: section.toggle(entry.modelData.key)
                            }

                            Item {
                                Layout.alignment: Qt.AlignVCenter
                                implicitWidth: 34
                                implicitHeight: staleIcon.height

                                SymbolImage {
                                    id: staleIcon

                                    anchors.centerIn: parent
                                    name: "questionmark.app.dashed"
                                    size: 15
                                    color: SystemColors.orange
                                }
                            }

                            ColumnLayout {
                                Layout.alignment: Qt.AlignVCenter
                                Layout.fillWidth: true
                                Layout.minimumWidth: 0
                                spacing: 2

                                DSText {
                                    objectName: "staleName"
                                    Layout.fillWidth: true
                                    text: entry.modelData.name
                                    font.pixelSize: 14
                                    font.weight: Font.Medium
                                    elide: Text.ElideRight
                                }

                                DSText {
                                    objectName: "staleUdid"
                                    Layout.fillWidth: true
                                    text: entry.modelData.udid
                                    font.pixelSize: 11
                                    font.family: "monospace"
                                    color: DS.darkSecondary
                                    elide: Text.ElideRight
                                }
                            }

                            Rectangle {
                                objectName: "staleBadge"
                                Layout.alignment: Qt.AlignVCenter
                                implicitWidth: badgeText.implicitWidth + 16
                                implicitHeight: badgeText.implicitHeight + 6
                                radius: height / 2
                                color: Qt.rgba(SystemColors.orange.r, SystemColors.orange.g, SystemColors.orange.b, 0.15)

                                DSText {
                                    id: badgeText

                                    anchors.centerIn: parent
                                    text: qsTrId("developer.stale.missing")
                                    font.pixelSize: 11
                                    font.weight: Font.Medium
                                    color: SystemColors.orange
                                }
                            }
                        }
                    }

                    Rectangle {
                        objectName: "staleDivider"
                        Layout.fillWidth: true
                        Layout.leftMargin: 48
                        implicitHeight: 1
                        visible: entry.index < section.records.length - 1
                        color: SystemColors.separator
                    }
                }
            }
        }

        Rectangle {
            anchors.fill: parent
            z: 1
            radius: 12
            color: "transparent"
            border.width: 0.5
            border.color: DS.darkBorder
        }
    }
}
