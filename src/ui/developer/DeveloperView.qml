import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Brimvale.UI

// The developer screen: the header, the two scan tiles, the notice that developer caches
// are cleaned on the Clean screen, and then the scanning state, the empty state or the
// sections. Observes its model and never owns it. openClean asks the root view to show
// the Clean screen.
Item {
    id: view

    required property DeveloperViewModel vm

    // The confirmations; view state, so they start closed whenever the screen is built.
    property bool showDeleteSimAlert: false
    property bool showDeleteRuntimeAlert: false
    property bool showDeleteStaleAlert: false
    property bool showDeleteAVDAlert: false

    readonly property bool isIdle: vm.scanPhase === "idle"
    readonly property bool isEmptyState: vm.simulators.length === 0 && vm.avds.length === 0 && vm.studioVersions.length === 0 && vm.orphanedRuntimes.length === 0 && vm.staleRecords.length === 0
    readonly property string scanningTitle: vm.scanPhase === "scanningAndroid" ? qsTrId("developer.scanning.android") : qsTrId("developer.scanning.xcode")
    // The sections present, in screen order.
    readonly property var sections: {
        const present = [];
        if (vm.staleRecords.length > 0)
            present.push("stale");
        if (vm.orphanedRuntimes.length > 0)
            present.push("runtimes");
        if (vm.simulators.length > 0)
            present.push("simulators");
        if (vm.avds.length > 0)
            present.push("avds");
        if (vm.studioVersions.length > 0)
            present.push("studio");
        return present;
    }

    signal openClean

    // The tile whose scan runs, which gets the focus back when the scan has ended.
    property ScanActionButton scanTile: null
    // The phase of the scan that runs and whether Cancel stopped it, for what is said
    // at its end.
    property string lastPhase: vm.scanPhase
    property bool scanCancelled: false

    // Whether more than one entry of the list has this name.
    function sharedName(list, name) {
        let count = 0;
        for (let i = 0; i < list.length; ++i) {
            if (list[i].name === name)
                ++count;
        }
        return count > 1;
    }

    function startScan(tile, run) {
        view.scanTile = tile;
        view.scanCancelled = false;
        run();
    }

    function cancelScan() {
        view.scanCancelled = true;
        view.vm.cancelScan();
    }

    function announceScan(phase) {
        if (view.scanCancelled)
            return;
        if (phase === "scanningXcode")
            announcement.say(L10n.format("developer.announce.xcode", [vm.simulators.length, vm.orphanedRuntimes.length, vm.staleRecords.length]));
        else if (phase === "scanningAndroid")
            announcement.say(L10n.format("developer.announce.android", [vm.avds.length, vm.studioVersions.length]));
    }

    // Where the focus stands after a scan: on its tile, unless the user moved it on to a
    // control that is still there.
    function settleFocusAfterScan() {
        const tile = view.scanTile;
        view.scanTile = null;
        if (!tile || !tile.visible)
            return;
        const focused = view.Window.activeFocusItem;
        if (focused && focused !== view.Window.contentItem && focused.visible && focused !== noticeButton && focused.activeFocus)
            return;
        tile.takeFocus();
    }

    Connections {
        target: view.vm

        function onScanPhaseChanged() {
            const ended = view.lastPhase;
            view.lastPhase = view.vm.scanPhase;
            if (view.vm.scanPhase !== "idle")
                return;
            view.announceScan(ended);
            view.settleFocusAfterScan();
        }

        // A failed deletion is read in its alert, a clean one here.
        function onDeletionsFinished(removed) {
            if (view.vm.deleteErrors.length === 0)
                announcement.say(L10n.plural("developer.announce.deleted", [removed]));
        }
    }

    Announcement {
        id: announcement
    }

    onShowDeleteSimAlertChanged: showDeleteSimAlert ? simAlert.open() : simAlert.close()
    onShowDeleteRuntimeAlertChanged: showDeleteRuntimeAlert ? runtimeAlert.open() : runtimeAlert.close()
    onShowDeleteStaleAlertChanged: showDeleteStaleAlert ? staleAlert.open() : staleAlert.close()
    onShowDeleteAVDAlertChanged: showDeleteAVDAlert ? avdAlert.open() : avdAlert.close()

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
            icon: "iphone.gen3"
            iconColor: SystemColors.orange
            title: qsTrId("developer.title")
            subtitle: qsTrId("developer.subtitle")
            showSafeMode: false
        }

        RowLayout {
            objectName: "actionRow"
            Layout.fillWidth: true
            Layout.leftMargin: 24
            Layout.rightMargin: 24
            Layout.bottomMargin: 10
            spacing: 14

            ScanActionButton {
                id: xcodeTile

                objectName: "xcodeTile"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                icon: "iphone"
                title: qsTrId("developer.scan.xcode.title")
                subtitle: qsTrId("developer.scan.xcode.subtitle")
                isLoading: view.vm.scanPhase === "scanningXcode"
                hasResults: view.vm.simulators.length > 0 || view.vm.orphanedRuntimes.length > 0
                disabled: !view.isIdle
                onClicked: view.startScan(xcodeTile, () => view.vm.scanXcode())
            }

            ScanActionButton {
                id: androidTile

                objectName: "androidTile"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                icon: "ant.fill"
                title: qsTrId("developer.scan.android.title")
                subtitle: qsTrId("developer.scan.android.subtitle")
                isLoading: view.vm.scanPhase === "scanningAndroid"
                hasResults: view.vm.avds.length > 0 || view.vm.studioVersions.length > 0
                disabled: !view.isIdle
                onClicked: view.startScan(androidTile, () => view.vm.scanAndroid())
            }
        }

        Rectangle {
            objectName: "cachesNotice"
            Layout.fillWidth: true
            Layout.leftMargin: 24
            Layout.rightMargin: 24
            Layout.bottomMargin: 14
            implicitHeight: noticeRow.implicitHeight + 18
            radius: 10
            color: Qt.rgba(DS.accentBlue.r, DS.accentBlue.g, DS.accentBlue.b, 0.08)

            RowLayout {
                id: noticeRow

                anchors.fill: parent
                anchors.leftMargin: 12
                anchors.rightMargin: 12
                anchors.topMargin: 9
                anchors.bottomMargin: 9
                spacing: 9

                SymbolImage {
                    Layout.alignment: Qt.AlignVCenter
                    name: "arrow.right.circle.fill"
                    size: 13
                    color: DS.accentBlue
                }

                DSText {
                    objectName: "noticeText"
                    Layout.fillWidth: true
                    Layout.minimumWidth: 0
                    text: qsTrId("developer.cachesMovedToClean")
                    font.pointSize: Typography.pointsForPixels(12.5)
                    color: DS.darkSecondary
                    wrapMode: Text.Wrap
                }

                FocusButton {
                    id: noticeButton

                    objectName: "openCleanButton"
                    Layout.alignment: Qt.AlignVCenter
                    Layout.leftMargin: 8 - noticeRow.spacing
                    padding: 0
                    text: qsTrId("developer.cachesMovedToClean.action")
                    onClicked: view.openClean()

                    contentItem: DSText {
                        text: noticeButton.text
                        font.pointSize: Typography.pointsForPixels(12.5)
                        font.weight: Font.DemiBold
                        color: DS.accentBlue
                        opacity: noticeButton.down ? 0.7 : 1
                    }
                }
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            ScanningStateView {
                objectName: "scanningState"
                anchors.fill: parent
                visible: !view.isIdle && view.isEmptyState
                icon: "iphone.gen3"
                title: view.scanningTitle
                subtitle: qsTrId("developer.scanning.subtitle")
                iconColor: SystemColors.orange
                showsCancel: true
                cancelAction: () => view.cancelScan()
            }

            EmptyStateView {
                objectName: "emptyState"
                anchors.fill: parent
                visible: view.isIdle && view.isEmptyState
                icon: "iphone.gen3"
                title: qsTrId("developer.empty.title")
                subtitle: qsTrId("developer.empty.subtitle")
                iconColor: SystemColors.orange
            }

            ListView {
                id: sectionList

                objectName: "sectionList"
                anchors.fill: parent
                visible: !view.isEmptyState
                clip: true
                spacing: 18
                bottomMargin: 18
                boundsBehavior: Flickable.StopAtBounds

                KeepFocusVisible {
                    id: focusFollower

                    flickable: sectionList
                }
                model: view.sections

                ScrollBar.vertical: ScrollBar {
                    policy: sectionList.contentHeight > sectionList.height ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded
                }

                delegate: Loader {
                    id: sectionLoader

                    required property string modelData

                    x: 24
                    width: sectionList.width - 48
                    objectName: "section_" + modelData
                    sourceComponent: {
                        switch (modelData) {
                        case "stale":
                            return staleSection;
                        case "runtimes":
                            return runtimeSection;
                        case "simulators":
                            return simulatorSection;
                        case "avds":
                            return avdSection;
                        default:
                            return studioSection;
                        }
                    }
                }
            }
        }
    }

    Component {
        id: staleSection

        StaleRecordsSection {
            records: view.vm.staleRecords
            selected: view.vm.selectedStale
            hasDelete: view.vm.selectedStale.length > 0
            onToggle: key => view.vm.toggleStaleRecord(key)
            onSelectAll: view.vm.selectAllStaleRecords()
            onRemove: view.showDeleteStaleAlert = true
        }
    }

    Component {
        id: runtimeSection

        DevSection {
            title: qsTrId("developer.section.runtimes")
            help: qsTrId("developer.help.runtimes")
            selectedBytes: view.vm.selectedRuntimeBytes
            selectedSizeText: view.vm.selectedRuntimeSize
            hasDelete: view.vm.selectedRuntimes.length > 0
            onRemove: view.showDeleteRuntimeAlert = true

            Repeater {
                model: view.vm.orphanedRuntimes

                delegate: ColumnLayout {
                    id: runtimeEntry

                    required property var modelData
                    required property int index

                    Layout.fillWidth: true
                    spacing: 0

                    RuntimeRow {
                        objectName: "runtimeRow"
                        Layout.fillWidth: true
                        runtime: runtimeEntry.modelData
                        sharesTitle: view.sharedName(view.vm.orphanedRuntimes, runtimeEntry.modelData.name)
                        isSelected: view.vm.selectedRuntimes.indexOf(runtimeEntry.modelData.key) >= 0
                        onToggle: view.vm.toggleRuntime(runtimeEntry.modelData.key)
                    }

                    RowDivider {
                        visible: runtimeEntry.index < view.vm.orphanedRuntimes.length - 1
                    }
                }
            }
        }
    }

    Component {
        id: simulatorSection

        DevSection {
            title: qsTrId("developer.section.simulators")
            help: qsTrId("developer.help.simulators")
            selectedBytes: view.vm.selectedSimulatorBytes
            selectedSizeText: view.vm.selectedSimulatorSize
            hasDelete: view.vm.selectedSimulators.length > 0
            onRemove: view.showDeleteSimAlert = true

            Repeater {
                model: view.vm.simulators

                delegate: ColumnLayout {
                    id: simulatorEntry

                    required property var modelData
                    required property int index

                    Layout.fillWidth: true
                    spacing: 0

                    SimulatorRow {
                        objectName: "simulatorRow"
                        Layout.fillWidth: true
                        sim: simulatorEntry.modelData
                        sharesTitle: view.sharedName(view.vm.simulators, simulatorEntry.modelData.name)
                        isSelected: view.vm.selectedSimulators.indexOf(simulatorEntry.modelData.key) >= 0
                        topCornerRadius: simulatorEntry.index === 0 ? 16 : 0
                        bottomCornerRadius: simulatorEntry.index === view.vm.simulators.length - 1 ? 16 : 0
                        onToggle: view.vm.toggleSimulator(simulatorEntry.modelData.key)
                        onReveal: view.vm.revealSimulator(simulatorEntry.modelData.key)
                    }

                    RowDivider {
                        visible: simulatorEntry.index < view.vm.simulators.length - 1
                    }
                }
            }
        }
    }

    Component {
        id: avdSection

        DevSection {
            title: qsTrId("developer.section.avd")
            help: qsTrId("developer.help.avd")
            selectedBytes: view.vm.selectedAVDBytes
            selectedSizeText: view.vm.selectedAVDSize
            hasDelete: view.vm.selectedAVDs.length > 0
            onRemove: view.showDeleteAVDAlert = true

            Repeater {
                model: view.vm.avds

                delegate: ColumnLayout {
                    id: avdEntry

                    required property var modelData
                    required property int index

                    Layout.fillWidth: true
                    spacing: 0

                    AVDRow {
                        objectName: "avdRow"
                        Layout.fillWidth: true
                        avd: avdEntry.modelData
                        isSelected: view.vm.selectedAVDs.indexOf(avdEntry.modelData.id) >= 0
                        topCornerRadius: avdEntry.index === 0 ? 16 : 0
                        bottomCornerRadius: avdEntry.index === view.vm.avds.length - 1 ? 16 : 0
                        onToggle: view.vm.toggleAVD(avdEntry.modelData.id)
                        onReveal: view.vm.revealAVD(avdEntry.modelData.id)
                    }

                    RowDivider {
                        visible: avdEntry.index < view.vm.avds.length - 1
                    }
                }
            }
        }
    }

    Component {
        id: studioSection

        DevSection {
            title: qsTrId("developer.section.studio")
            help: qsTrId("developer.help.studio")
            selectedBytes: 0
            hasDelete: false

            Repeater {
                model: view.vm.studioVersions

                delegate: ColumnLayout {
                    id: studioEntry

                    required property var modelData
                    required property int index

                    Layout.fillWidth: true
                    spacing: 0

                    StudioRow {
                        objectName: "studioRow"
                        Layout.fillWidth: true
                        version: studioEntry.modelData
                        onReveal: view.vm.revealStudio(studioEntry.modelData.id)
                    }

                    RowDivider {
                        visible: studioEntry.index < view.vm.studioVersions.length - 1
                    }
                }
            }
        }
    }

    ConfirmAlert {
        id: simAlert

        objectName: "simAlert"
        title: qsTrId("developer.alert.sim.title")
        message: L10n.plural("developer.alert.sim.message", [view.vm.selectedSimulators.length])
        onConfirmed: view.vm.deleteSelectedSimulators()
        onClosed: view.showDeleteSimAlert = false
    }

    ConfirmAlert {
        id: staleAlert

        objectName: "staleAlert"
        title: qsTrId("developer.alert.stale.title")
        message: L10n.plural("developer.alert.stale.message", [view.vm.selectedStale.length])
        onConfirmed: view.vm.deleteSelectedStaleRecords()
        onClosed: view.showDeleteStaleAlert = false
    }

    ConfirmAlert {
        id: runtimeAlert

        objectName: "runtimeAlert"
        title: qsTrId("developer.alert.runtime.title")
        message: L10n.plural("developer.alert.runtime.message", [view.vm.selectedRuntimes.length, view.vm.selectedRuntimeSize])
        onConfirmed: view.vm.deleteSelectedRuntimes()
        onClosed: view.showDeleteRuntimeAlert = false
    }

    ConfirmAlert {
        id: avdAlert

        objectName: "avdAlert"
        title: qsTrId("developer.alert.avd.title")
        message: L10n.plural("developer.alert.avd.message", [view.vm.selectedAVDs.length])
        onConfirmed: view.vm.deleteSelectedAVDs()
        onClosed: view.showDeleteAVDAlert = false
    }

    // Shown whenever a batch publishes error lines; closing it empties them.
    DeleteFailedAlert {
        id: failedAlert

        function follow() {
            view.vm.deleteErrors.length > 0 ? open() : close();
        }

        objectName: "deleteFailedAlert"
        lines: view.vm.deleteErrors
        onDismissed: view.vm.dismissDeleteErrors()
        Component.onCompleted: follow()
    }

    Connections {
        target: view.vm

        function onDeleteErrorsChanged() {
            failedAlert.follow();
        }
    }

    FolderPanelDialog {
        id: folderDialog

        objectName: "folderDialog"
        title: view.vm.folderPanel.message
        acceptLabel: view.vm.folderPanel.prompt
        startFolder: view.vm.folderPanel.startFolder
        onFolderAccepted: folder => view.vm.folderPanel.accept(folder)
        onDeclined: view.vm.folderPanel.decline()
    }

    Connections {
        target: view.vm.folderPanel

        function onRequested() {
            folderDialog.show();
        }
    }
}
