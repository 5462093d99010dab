import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Brimvale.UI

// The admin screen: the scan bar, the entries of the system caches and logs folders, the
// maintenance commands and the last script's error. Observes its model and never owns it.
Item {
    id: view

    required property AdminViewModel vm
    // View state: the remove confirmation is shown.
    property bool showRemoveAlert: false
    // View state: the maintenance kind awaiting confirmation, or "".
    property string pendingMaintenance: ""

    readonly property bool hasSelection: vm.selection.length > 0
    // The run that the screen started, for what is said at its end: "scan", "remove" or a
    // maintenance kind, and the number of entries before a removal.
    property string operation: ""
    property int entriesBefore: 0

    function startRun(operation, run) {
        view.operation = operation;
        view.entriesBefore = view.vm.entryCount;
        run();
    }

    function maintenanceTitle(kind) {
        for (let i = 0; i < view.maintenanceKinds.length; ++i) {
            if (view.maintenanceKinds[i].kind === kind)
                return qsTrId(view.maintenanceKinds[i].titleKey);
        }
        return kind;
    }

    function announceRun() {
        const operation = view.operation;
        view.operation = "";
        const vm = view.vm;
        if (operation === "scan") {
            announcement.say(vm.hasLastError ? L10n.format("admin.announce.scanFailed", [vm.lastError]) : L10n.plural("admin.announce.listed", [vm.entryCount, vm.formattedTotalBytes]));
        } else if (operation === "remove") {
            announcement.say(vm.hasLastError ? L10n.format("admin.announce.commandFailed", [qsTrId("admin.action.remove"), vm.lastError]) : L10n.plural("admin.announce.removed", [view.entriesBefore - vm.entryCount]));
        } else if (operation.length > 0) {
            const title = view.maintenanceTitle(operation);
            announcement.say(vm.hasLastError ? L10n.format("admin.announce.commandFailed", [title, vm.lastError]) : L10n.format("admin.announce.commandDone", [title]));
        }
    }

    Connections {
        target: view.vm

        function onIsRunningChanged() {
            if (!view.vm.isRunning)
                view.announceRun();
        }
    }

    Announcement {
        id: announcement
    }
    readonly property var maintenanceKinds: [
        {
            kind: "flushDNS",
            icon: "internaldrive.fill",
            tint: SystemColors.purple,
            titleKey: "admin.dns.title",
            subtitleKey: "admin.dns.subtitle",
            helpKey: "admin.dns.help"
        },
        {
            kind: "purgeMemory",
            icon: "memorychip",
            tint: SystemColors.blue,
            titleKey: "admin.ram.title",
            subtitleKey: "admin.ram.subtitle",
            helpKey: "admin.ram.help"
        }
    ]

    onShowRemoveAlertChanged: showRemoveAlert ? removeAlert.open() : removeAlert.close()
    onPendingMaintenanceChanged: pendingMaintenance.length > 0 ? maintenanceAlert.open() : maintenanceAlert.close()

    // The keys that no control takes scroll the screen.
    Keys.onPressed: event => focusFollower.scrollByKey(event)

    Rectangle {
        anchors.fill: parent
        color: DS.darkBg1
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        PageHeader {
            Layout.fillWidth: true
            icon: "lock.shield.fill"
            iconColor: SystemColors.red
            title: qsTrId("admin.title")
            subtitle: qsTrId("admin.subtitle")
            showSafeMode: false
        }

        Rectangle {
            objectName: "commandBar"
            Layout.fillWidth: true
            implicitHeight: 64
            color: DS.darkBg2

            RowLayout {
                x: 24
                width: parent.width - 48
                height: parent.height
                spacing: 14

                Rectangle {
                    Layout.alignment: Qt.AlignVCenter
                    implicitWidth: 34
                    implicitHeight: 34
                    radius: 9
                    color: Qt.rgba(SystemColors.red.r, SystemColors.red.g, SystemColors.red.b, 0.16)

                    SymbolImage {
                        anchors.centerIn: parent
                        name: "lock.shield.fill"
                        size: 16
                        color: SystemColors.red
                    }
                }

                ColumnLayout {
                    Layout.alignment: Qt.AlignVCenter
                    Layout.fillWidth: true
                    Layout.minimumWidth: 0
                    spacing: 1

                    DSText {
                        Layout.fillWidth: true
                        text: qsTrId("admin.scan.title")
                        font.pixelSize: 14
                        font.weight: Font.DemiBold
                        elide: Text.ElideRight
                    }

                    DSText {
                        Layout.fillWidth: true
                        text: qsTrId("admin.scan.subtitle")
                        font.pixelSize: 12
                        color: DS.darkSecondary
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                }

                BusyIndicator {
                    objectName: "runningIndicator"
                    Layout.alignment: Qt.AlignVCenter
                    visible: view.vm.isRunning
                    running: visible
                    implicitWidth: 18
                    implicitHeight: 18
                    padding: 0
                }

                IconTextButton {
                    id: scanButton

                    // Set when a press from the focused button starts a run, which disables it.
                    property bool refocus: false
                    property int refocusReason: Qt.OtherFocusReason

                    objectName: "scanButton"
                    Layout.alignment: Qt.AlignVCenter
                    enabled: !view.vm.isRunning
                    symbol: "magnifyingglass"
                    symbolSize: 13
                    text: qsTrId("common.scan")
                    textSize: 13.5
                    weight: Font.DemiBold
                    foreground: SystemColors.white
                    fill: DS.accentBlue
                    leftPadding: 18
                    rightPadding: 18
                    topPadding: 9
                    bottomPadding: 9
                    radius: 10
                    onClicked: {
                        refocus = activeFocus;
                        refocusReason = focusReason;
                        view.startRun("scan", () => view.vm.scan());
                    }

                    // The run's end gives the focus back to the button that started it.
                    Connections {
                        target: view.vm

                        function onIsRunningChanged() {
                            if (view.vm.isRunning || !scanButton.refocus)
                                return;
                            scanButton.refocus = false;
                            scanButton.forceActiveFocus(scanButton.refocusReason);
                        }
                    }
                }
            }
        }

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: SystemColors.separator
        }

        Flickable {
            id: scroller

            objectName: "adminScroll"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            contentWidth: width
            contentHeight: content.implicitHeight + 32
            boundsBehavior: Flickable.StopAtBounds

            KeepFocusVisible {
                id: focusFollower

                flickable: scroller
            }

            ScrollBar.vertical: ScrollBar {
                policy: scroller.contentHeight > scroller.height ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
            }

            ColumnLayout {
                id: content

                x: 24
                y: 16
                width: scroller.width - 48
                spacing: 18

                ColumnLayout {
                    objectName: "cachesSection"
                    Layout.fillWidth: true
                    visible: view.vm.hasScanned && view.vm.entryCount > 0
                    spacing: 8

                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 10

                        DSText {
                            text: qsTrId("admin.section.caches")
                            font.pixelSize: 13
                            font.weight: Font.DemiBold
                            font.letterSpacing: 0.06
                            color: DS.darkSecondary
                        }

                        DSText {
                            objectName: "totalSize"
                            text: view.vm.formattedTotalBytes
                            font.family: "monospace"
                            font.pixelSize: 12
                            font.weight: Font.DemiBold
                            color: view.vm.totalColor
                        }

                        Item {
                            Layout.fillWidth: true
                        }

                        DSText {
                            objectName: "selectedSummary"
                            text: L10n.format("admin.selected", [view.vm.selectedCount, view.vm.entryCount, view.vm.formattedSelectedBytes])
                            font.pixelSize: 12
                            color: DS.darkSecondary
                        }

                        IconTextButton {
                            objectName: "removeButton"
                            enabled: view.hasSelection && !view.vm.isRunning
                            // Its look follows the selection alone, also while a command runs.
                            dimsWhenDisabled: false
                            symbol: "trash"
                            symbolSize: 12
                            text: qsTrId("admin.action.remove")
                            textSize: 13
                            weight: Font.DemiBold
                            foreground: view.hasSelection ? SystemColors.white : DS.darkSecondary
                            fill: view.hasSelection ? SystemColors.destructiveRed : DS.darkBg3
                            leftPadding: 14
                            rightPadding: 14
                            topPadding: 7
                            bottomPadding: 7
                            radius: 9
                            onClicked: view.showRemoveAlert = true
                        }
                    }

                    Rectangle {
                        objectName: "entryList"
                        Layout.fillWidth: true
                        implicitHeight: entryColumn.implicitHeight
                        radius: 12
                        color: DS.darkBg2

                        Column {
                            id: entryColumn

                            width: parent.width

                            Repeater {
                                model: view.vm.entries

                                delegate: Column {
                                    id: entry

                                    required property var modelData

                                    width: entryColumn.width

                                    LargeFileItemRow {
                                        objectName: "entryRow"
                                        width: parent.width
                                        name: entry.modelData.name
                                        path: entry.modelData.folder
                                        size: entry.modelData.size
                                        isSelected: view.vm.selection.indexOf(entry.modelData.key) >= 0
                                        onToggled: view.vm.toggle(entry.modelData.key)
                                        onReveal: view.vm.reveal(entry.modelData.key)
                                    }

                                    Rectangle {
                                        objectName: "entryDivider"
                                        width: parent.width
                                        height: 1
                                        color: Qt.rgba(1, 1, 1, 0.06)
                                    }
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

                EmptyStateView {
                    objectName: "emptyState"
                    Layout.fillWidth: true
                    visible: !(view.vm.hasScanned && view.vm.entryCount > 0) && !view.vm.isRunning
                    icon: "lock.shield.fill"
                    title: qsTrId("admin.empty.title")
                    subtitle: qsTrId("admin.empty.subtitle")
                    iconColor: SystemColors.red
                }

                ColumnLayout {
                    objectName: "maintenanceSection"
                    Layout.fillWidth: true
                    spacing: 8

                    DSText {
                        text: qsTrId("admin.section.maintenance")
                        font.pixelSize: 13
                        font.weight: Font.DemiBold
                        font.letterSpacing: 0.06
                        color: DS.darkSecondary
                    }

                    DSText {
                        Layout.fillWidth: true
                        text: qsTrId("admin.maintenance.note")
                        font.pixelSize: 12
                        color: DS.darkSecondary
                        wrapMode: Text.Wrap
                    }

                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 14

                        Repeater {
                            model: view.maintenanceKinds

                            delegate: FocusButton {
                                id: card

                                required property var modelData

                                objectName: "maintenance_" + modelData.kind
                                Layout.fillWidth: true
                                Layout.preferredWidth: 1
                                // Disabled only in what it does while a command runs, so that
                                // the focus comes back to it from the confirmation and stays.
                                hoverEnabled: true
                                padding: 12
                                focusRadius: 12
                                text: qsTrId(modelData.titleKey)
                                Accessible.description: qsTrId(modelData.subtitleKey)
                                opacity: view.vm.isRunning ? 0.5 : down ? 0.85 : 1
                                onClicked: if (!view.vm.isRunning)
                                    view.pendingMaintenance = modelData.kind

                                background: Rectangle {
                                    radius: 12
                                    color: DS.darkBg2
                                    border.width: 0.5
                                    border.color: DS.darkBorder
                                }

                                contentItem: RowLayout {
                                    spacing: 12

                                    Rectangle {
                                        Layout.alignment: Qt.AlignVCenter
                                        implicitWidth: 34
                                        implicitHeight: 34
                                        radius: 9
                                        color: Qt.rgba(card.modelData.tint.r, card.modelData.tint.g, card.modelData.tint.b, 0.16)

                                        SymbolImage {
                                            anchors.centerIn: parent
                                            name: card.modelData.icon
                                            size: 15
                                            color: card.modelData.tint
                                        }
                                    }

                                    ColumnLayout {
                                        Layout.alignment: Qt.AlignVCenter
                                        Layout.fillWidth: true
                                        Layout.minimumWidth: 0
                                        spacing: 2

                                        DSText {
                                            Layout.fillWidth: true
                                            text: qsTrId(card.modelData.titleKey)
                                            font.pointSize: Typography.pointsForPixels(13.5)
                                            font.weight: Font.DemiBold
                                            elide: Text.ElideRight
                                        }

                                        DSText {
                                            Layout.fillWidth: true
                                            text: qsTrId(card.modelData.subtitleKey)
                                            font.pixelSize: 12
                                            color: DS.darkSecondary
                                            elide: Text.ElideRight
                                            maximumLineCount: 1
                                        }
                                    }

                                    Item {
                                        Layout.minimumWidth: 4
                                        Layout.fillWidth: true
                                    }
                                }

                                HelpToolTip {
                                    text: qsTrId(card.modelData.helpKey)
                                    visible: card.hovered
                                }
                            }
                        }
                    }
                }

                ErrorsCard {
                    objectName: "errorsCard"
                    Layout.fillWidth: true
                    visible: view.vm.hasLastError
                    errors: view.vm.hasLastError ? [view.vm.lastError] : []
                }
            }
        }
    }

    ConfirmAlert {
        id: removeAlert

        objectName: "removeAlert"
        title: qsTrId("admin.alert.remove.title")
        message: L10n.format("admin.alert.remove.message", [view.vm.selectedCount, view.vm.formattedSelectedBytes])
        confirmText: qsTrId("common.delete")
        destructive: true
        onConfirmed: view.startRun("remove", () => view.vm.removeSelected())
        onClosed: view.showRemoveAlert = false
    }

    ConfirmAlert {
        id: maintenanceAlert

        objectName: "maintenanceAlert"
        title: qsTrId("admin.alert.maintenance.title")
        message: qsTrId("admin.maintenance.note")
        confirmText: qsTrId("common.ok")
        destructive: false
        // It runs a command with administrator rights.
        guarded: true
        onConfirmed: {
            if (view.pendingMaintenance.length > 0) {
                const kind = view.pendingMaintenance;
                view.startRun(kind, () => view.vm.runMaintenance(kind));
            }
            view.pendingMaintenance = "";
        }
        onClosed: view.pendingMaintenance = ""
    }
}
