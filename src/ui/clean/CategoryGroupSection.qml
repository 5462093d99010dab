import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Brimvale.UI

// One display group of the Clean screen: a header with the collapse control, the group's
// title and bytes found and the safe-categories button, then, unless collapsed, a card with
// one row per category. Holds no state: the screen keeps which groups are collapsed.
ColumnLayout {
    id: section

    // The group's raw value and its categories' ids, in the model's order.
    property int group: 0
    property var categories: []
    required property CleanerViewModel vm
    property bool isCollapsed: false

    readonly property bool busy: vm.phase === "scanning" || vm.phase === "cleaning"
    // Reads the model's change counter (never negative), so that it is computed again
    // whenever the model publishes; the rows' state does the same.
    readonly property real groupBytes: vm.revision >= 0 ? vm.groupBytes(group) : 0

    // Every safe category of the group is selected: the state the safe button turns over.
    readonly property bool safeAllOn: {
        if (vm.revision < 0)
            return false;
        let any = false;
        for (let i = 0; i < categories.length; ++i) {
            if ((vm.categoryInfo(categories[i]).risk || 0) !== 0)
                continue;
            any = true;
            if (!vm.isEnabledId(categories[i]))
                return false;
        }
        return any;
    }

    signal toggleCollapsed
    signal openDetail(string categoryId)

    spacing: 8

    RowLayout {
        objectName: "sectionHeader"
        Layout.fillWidth: true
        spacing: 10

        FocusButton {
            id: collapseButton

            objectName: "collapseButton"
            Layout.alignment: Qt.AlignVCenter
            text: L10n.groupTitle(section.group)
            // A screen reader hears that the group expands and whether it is expanded: as a
            // toggle that is on while expanded, and in words (Qt 6.4's attached properties
            // have no expanded state).
            // Its own checked state too, which Qt reports from the start; the attached one
            // alone shows only after the first change.
            checked: !section.isCollapsed
            Accessible.checkable: true
            Accessible.checked: !section.isCollapsed
            Accessible.description: section.isCollapsed ? qsTrId("clean.group.collapsed") : qsTrId("clean.group.expanded")
            onClicked: section.toggleCollapsed()

            contentItem: Row {
                spacing: 7

                SymbolImage {
                    anchors.verticalCenter: parent.verticalCenter
                    name: section.isCollapsed ? "chevron.right" : "chevron.down"
                    size: 11
                    color: DS.darkSecondary
                }

                DSText {
                    objectName: "groupTitle"
                    anchors.verticalCenter: parent.verticalCenter
                    text: L10n.groupTitle(section.group).toUpperCase()
                    font.pixelSize: 13
                    font.weight: Font.DemiBold
                    font.letterSpacing: 0.06
                    color: DS.darkSecondary
                }
            }

            background: Item {}
        }

        DSText {
            objectName: "groupBytes"
            Layout.alignment: Qt.AlignVCenter
            visible: section.groupBytes >= 1
            text: section.vm.byteText(section.groupBytes)
            font.family: "monospace"
            font.pixelSize: 12
            font.weight: Font.DemiBold
            color: section.vm.sizeColor(section.groupBytes)
        }

        Item {
            Layout.fillWidth: true
        }

        FocusButton {
            id: safeButton

            objectName: "toggleSafeButton"
            Layout.alignment: Qt.AlignVCenter
            visible: section.vm.groupHasSafeCategories(section.group)
            enabled: !section.busy
            opacity: enabled ? 1 : 0.5
            text: qsTrId("clean.group.toggleSafe")
            Accessible.name: L10n.format("clean.group.toggleSafeOf", [L10n.groupTitle(section.group)])
            // On while every safe category of the group is selected; the change is said.
            checked: section.safeAllOn
            Accessible.checkable: true
            Accessible.checked: section.safeAllOn
            onClicked: {
                section.vm.toggleSafeInGroup(section.group);
                safeAnnouncement.say(L10n.format(section.safeAllOn ? "clean.group.safeOn" : "clean.group.safeOff", [L10n.groupTitle(section.group)]));
            }

            contentItem: DSText {
                text: safeButton.text
                font.pixelSize: 12
                font.weight: Font.Medium
                color: DS.accentBlue
            }

            background: Item {}
        }
    }

    Announcement {
        id: safeAnnouncement
    }

    Rectangle {
        objectName: "sectionCard"
        Layout.fillWidth: true
        visible: !section.isCollapsed
        implicitHeight: rows.implicitHeight + 8
        radius: 12
        color: DS.darkBg2

        Column {
            id: rows

            y: 4
            width: parent.width
            spacing: 2

            Repeater {
                model: section.categories

                delegate: CategoryRow {
                    id: categoryRow

                    required property string modelData

                    objectName: "categoryRow"
                    width: rows.width
                    info: section.vm.categoryInfo(modelData)
                    rowState: section.vm.revision >= 0 ? section.vm.categoryRowState(modelData) : ({})
                    onToggled: on => section.vm.setEnabledId(categoryRow.modelData, on)
                    onOpenDetail: section.openDetail(categoryRow.modelData)
                }
            }
        }

        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: "transparent"
            border.width: 0.5
            border.color: DS.darkBorder
        }
    }
}
