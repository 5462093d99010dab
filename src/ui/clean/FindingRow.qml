import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Brimvale.UI

// One finding of the detail sheet, with its children once opened. Every checkbox reads and
// writes the model's exclusions; the row itself only keeps whether it is open.
ColumnLayout {
    id: row

    required property CleanerViewModel vm
    // The category the sheet shows: its id keys the children's exclusions.
    property string categoryId
    property int findingIndex: 0
    // View state: the children are shown.
    property bool isOpen: false

    // Each derived value reads one of the model's change counters, so that it is computed
    // again whenever the model publishes (the counters are never negative).
    readonly property var finding: vm.resultsRevision >= 0 ? vm.findingAt(categoryId, findingIndex) : ({})
    // Children are kept by the finding's path (as its item key, exact for any bytes): build
    // folders of one project share a stable key.
    readonly property string pathKey: finding.pathKey || ""
    readonly property bool included: vm.revision >= 0 ? vm.isFindingIncluded(categoryId, findingIndex) : false
    // Asks the file system on every redraw: a finding that is no longer a folder loses it.
    readonly property bool canExpand: vm.revision >= 0 ? vm.canExpandFinding(categoryId, findingIndex) : false
    readonly property var listedChildren: vm.revision >= 0 ? vm.childrenOf(pathKey) : []
    readonly property bool listing: vm.revision >= 0 ? vm.isExpanding(pathKey) : false

    spacing: 0

    // A plain button around a symbol, with a hover help text.
    component SymbolButton: FocusButton {
        id: symbolButton

        property string symbol
        property real symbolSize: 12
        property string helpText

        hoverEnabled: true
        text: helpText

        contentItem: Item {
            SymbolImage {
                anchors.centerIn: parent
                name: symbolButton.symbol
                size: symbolButton.symbolSize
                color: DS.darkSecondary
            }
        }

        background: Item {}

        HelpToolTip {
            text: symbolButton.helpText
            visible: symbolButton.hovered && symbolButton.helpText.length > 0
        }
    }

    Item {
        objectName: "findingMain"
        Layout.fillWidth: true
        implicitHeight: mainRow.implicitHeight + 18
        opacity: row.included ? 1 : 0.45
        Accessible.role: Accessible.ListItem
        Accessible.name: (row.finding.name || "") + ", " + (row.finding.sizeText || "")
        Accessible.description: row.finding.hasDetail === true ? row.finding.detail : (row.finding.parentPath || "")

        // Behind the checkbox and the buttons, which take their own clicks.
        MouseArea {
            objectName: "findingHitArea"
            anchors.fill: parent
            onClicked: row.vm.setFindingIncluded(row.categoryId, row.findingIndex, !row.included)
        }

        RowLayout {
            id: mainRow

            x: 16
            y: 9
            width: parent.width - 32
            spacing: 11

            CustomCheckbox {
                objectName: "findingCheckbox"
                Layout.alignment: Qt.AlignVCenter
                checked: row.included
                // The size and the place, on the control that takes the focus.
                accessibleName: (row.finding.name || "") + ", " + (row.finding.sizeText || "")
                accessibleDescription: row.finding.hasDetail === true ? row.finding.detail : (row.finding.parentPath || "")
                onToggled: checked => row.vm.setFindingIncluded(row.categoryId, row.findingIndex, checked)
            }

            Item {
                Layout.alignment: Qt.AlignVCenter
                implicitWidth: 16
                implicitHeight: 16

                SymbolButton {
                    objectName: "expandButton"
                    anchors.fill: parent
                    visible: row.canExpand
                    symbol: row.isOpen ? "chevron.down" : "chevron.right"
                    symbolSize: 10
                    helpText: qsTrId("clean.detail.expandHint")
                    Accessible.name: L10n.format("clean.detail.expandHintOf", [row.finding.name || ""])
                    // A disclosure: on while open, and said in words.
                    checked: row.isOpen
                    Accessible.checkable: true
                    Accessible.checked: row.isOpen
                    Accessible.description: row.isOpen ? qsTrId("clean.group.expanded") : qsTrId("clean.group.collapsed")
                    onClicked: {
                        row.isOpen = !row.isOpen;
                        if (row.isOpen)
                            row.vm.expandFinding(row.categoryId, row.findingIndex);
                    }
                }
            }

            ColumnLayout {
                Layout.alignment: Qt.AlignVCenter
                Layout.fillWidth: true
                Layout.minimumWidth: 0
                spacing: 2

                DSText {
                    objectName: "findingName"
                    Layout.fillWidth: true
                    text: row.finding.name || ""
                    font.pixelSize: 13
                    font.weight: Font.Medium
                    elide: Text.ElideMiddle
                    maximumLineCount: 1
                }

                DSText {
                    objectName: "findingDetail"
                    Layout.fillWidth: true
                    visible: row.finding.hasDetail === true
                    text: row.finding.detail || ""
                    font.pointSize: Typography.pointsForPixels(11.5)
                    color: row.finding.detailColor || DS.darkSecondary
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }

                DSText {
                    objectName: "findingFolder"
                    Layout.fillWidth: true
                    visible: row.finding.hasDetail !== true
                    text: row.finding.parentPath || ""
                    font.family: "monospace"
                    font.pixelSize: 11
                    color: DS.darkSecondary
                    opacity: 0.75
                    elide: Text.ElideMiddle
                    maximumLineCount: 1
                }
            }

            DSText {
                objectName: "findingSize"
                Layout.alignment: Qt.AlignVCenter
                text: row.finding.sizeText || ""
                font.family: "monospace"
                font.pointSize: Typography.pointsForPixels(12.5)
                font.weight: Font.Medium
                color: row.finding.sizeColor || DS.darkSecondary
            }

            SymbolButton {
                objectName: "revealButton"
                Layout.alignment: Qt.AlignVCenter
                implicitWidth: 24
                implicitHeight: 24
                symbol: "arrow.up.forward.app"
                helpText: qsTrId("largeFiles.help.finder")
                Accessible.name: L10n.format("largeFiles.revealOf", [row.finding.name || ""])
                onClicked: row.vm.reveal(row.pathKey)
            }
        }
    }

    Repeater {
        model: row.isOpen ? row.listedChildren : []

        delegate: Item {
            id: child

            required property var modelData

            readonly property bool excluded: row.vm.revision >= 0 ? row.vm.isKeyExcluded(row.categoryId, modelData.key) : false

            objectName: "childRow"
            Layout.fillWidth: true
            implicitHeight: childRow.implicitHeight + 12
            opacity: excluded ? 0.45 : 1
            Accessible.role: Accessible.ListItem
            Accessible.name: modelData.name + ", " + modelData.sizeText

            MouseArea {
                objectName: "childHitArea"
                anchors.fill: parent
                onClicked: row.vm.setKeyIncluded(child.modelData.key, row.categoryId, child.excluded)
            }

            RowLayout {
                id: childRow

                x: 46
                y: 6
                width: parent.width - 46 - 16
                spacing: 11

                CustomCheckbox {
                    objectName: "childCheckbox"
                    Layout.alignment: Qt.AlignVCenter
                    checked: !child.excluded
                    accessibleName: child.modelData.name + ", " + child.modelData.sizeText
                    accessibleDescription: child.modelData.pathText
                    onToggled: checked => row.vm.setKeyIncluded(child.modelData.key, row.categoryId, checked)
                }

                Item {
                    Layout.alignment: Qt.AlignVCenter
                    implicitWidth: 16
                    implicitHeight: 16

                    SymbolImage {
                        anchors.centerIn: parent
                        name: child.modelData.isDirectory ? "folder" : "doc"
                        size: 11
                        color: DS.darkSecondary
                    }
                }

                DSText {
                    objectName: "childName"
                    Layout.alignment: Qt.AlignVCenter
                    Layout.fillWidth: true
                    text: child.modelData.name
                    font.pointSize: Typography.pointsForPixels(12.5)
                    elide: Text.ElideMiddle
                    maximumLineCount: 1
                }

                DSText {
                    objectName: "childSize"
                    Layout.alignment: Qt.AlignVCenter
                    text: child.modelData.sizeText
                    font.family: "monospace"
                    font.pixelSize: 12
                    color: DS.darkSecondary
                }

                SymbolButton {
                    objectName: "childReveal"
                    Layout.alignment: Qt.AlignVCenter
                    implicitWidth: 24
                    implicitHeight: 24
                    symbol: "arrow.up.forward.app"
                    helpText: qsTrId("largeFiles.help.finder")
                    Accessible.name: L10n.format("largeFiles.revealOf", [child.modelData.name])
                    onClicked: row.vm.reveal(child.modelData.key)
                }
            }
        }
    }

    RowLayout {
        objectName: "loadingLine"
        Layout.fillWidth: true
        Layout.leftMargin: 54
        Layout.topMargin: 8
        Layout.bottomMargin: 8
        visible: row.isOpen && row.listedChildren.length === 0 && row.listing
        spacing: 8

        BusyIndicator {
            Layout.alignment: Qt.AlignVCenter
            implicitWidth: 14
            implicitHeight: 14
            padding: 0
            running: parent.visible
        }

        DSText {
            Layout.alignment: Qt.AlignVCenter
            text: qsTrId("clean.detail.expanding")
            font.pointSize: Typography.pointsForPixels(11.5)
            color: DS.darkSecondary
        }

        Item {
            Layout.fillWidth: true
        }
    }
}
