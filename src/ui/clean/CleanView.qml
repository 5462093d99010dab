import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Brimvale.UI

// The Clean screen: the header, the command bar, and below it the scroll area with the
// snapshot banner, one section per category group and the notices. Presents the finding
// detail sheet and the clean confirmation. Observes its model and never owns it.
Item {
    id: view

    required property CleanerViewModel vm
    // View state: the clean confirmation is shown.
    property bool showCleanAlert: false
    // View state: the id of the category whose detail sheet is shown; empty for none.
    property string detailCategory: ""
    // View state: the raw values of the collapsed groups.
    property var collapsed: []

    readonly property bool hasNotices: vm.trashNeedsFullDiskAccess || vm.warningTexts.length > 0 || vm.cleanErrors.length > 0

    function toggleCollapsed(group) {
        const at = collapsed.indexOf(group);
        const next = collapsed.slice();
        if (at >= 0)
            next.splice(at, 1);
        else
            next.push(group);
        collapsed = next;
    }

    // Puts the top of the notices at the top of the visible area, as far as the content
    // allows.
    function scrollToNotices() {
        const target = Math.max(0, Math.min(notices.y, scrollArea.contentHeight - scrollArea.height));
        if (Motion.enabled) {
            scrollAnimation.to = target;
            scrollAnimation.restart();
        } else {
            scrollArea.contentY = target;
        }
    }

    // The first control under `item` that Tab would reach, in the order of the items.
    function firstControl(item) {
        if (!item || !item.visible || !item.enabled)
            return null;
        if (item.activeFocusOnTab)
            return item;
        for (let i = 0; i < item.children.length; ++i) {
            const found = firstControl(item.children[i]);
            if (found)
                return found;
        }
        return null;
    }

    onShowCleanAlertChanged: showCleanAlert ? cleanAlert.open() : cleanAlert.close()
    onDetailCategoryChanged: detailCategory.length > 0 ? detailPopup.open() : detailPopup.close()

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
            icon: "sparkles"
            iconColor: SystemColors.blue
            title: qsTrId("clean.title")
            subtitle: qsTrId("clean.subtitle")
            showSafeMode: false
        }

        CommandBar {
            objectName: "commandBar"
            Layout.fillWidth: true
            vm: view.vm
            onRequestClean: view.showCleanAlert = true
        }

        Flickable {
            id: scrollArea

            objectName: "scrollArea"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            contentWidth: width
            contentHeight: content.implicitHeight
            boundsBehavior: Flickable.StopAtBounds

            KeepFocusVisible {
                id: focusFollower

                flickable: scrollArea
            }

            ScrollBar.vertical: ScrollBar {
                policy: scrollArea.contentHeight > scrollArea.height ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
            }

            ColumnLayout {
                id: content

                width: scrollArea.width
                spacing: 16

                SnapshotWarningBanner {
                    objectName: "snapshotBanner"
                    Layout.fillWidth: true
                    Layout.leftMargin: 24
                    Layout.rightMargin: 24
                    visible: view.vm.snapshotsShouldWarn
                    count: view.vm.snapshotCount
                }

                Repeater {
                    model: view.vm.groups

                    delegate: CategoryGroupSection {
                        required property var modelData

                        objectName: "groupSection"
                        Layout.fillWidth: true
                        Layout.leftMargin: 24
                        Layout.rightMargin: 24
                        vm: view.vm
                        group: modelData.group
                        categories: modelData.categories
                        isCollapsed: view.collapsed.indexOf(modelData.group) >= 0
                        onToggleCollapsed: view.toggleCollapsed(modelData.group)
                        onOpenDetail: categoryId => view.detailCategory = categoryId
                    }
                }

                ColumnLayout {
                    id: notices

                    objectName: "cleanWarnings"
                    Layout.fillWidth: true
                    Layout.leftMargin: 24
                    Layout.rightMargin: 24
                    visible: view.hasNotices
                    spacing: 12

                    TrashPermissionCard {
                        objectName: "trashPermissionCard"
                        Layout.fillWidth: true
                        visible: view.vm.trashNeedsFullDiskAccess
                        onOpenSettingsRequested: page => view.vm.openSettings(page)
                    }

                    // Loaded afresh whenever there is something to show, so a new card
                    // starts collapsed.
                    Loader {
                        objectName: "warningsLoader"
                        Layout.fillWidth: true
                        active: view.vm.warningTexts.length > 0
                        visible: active

                        sourceComponent: WarningsCard {
                            warnings: view.vm.warningTexts
                        }
                    }

                    Loader {
                        objectName: "errorsLoader"
                        Layout.fillWidth: true
                        active: view.vm.cleanErrors.length > 0
                        visible: active

                        sourceComponent: ErrorsCard {
                            errors: view.vm.cleanErrors
                        }
                    }
                }

                // With the spacing, 18 points below the last block.
                Item {
                    implicitHeight: 2
                }
            }
        }
    }

    NumberAnimation {
        id: scrollAnimation

        target: scrollArea
        property: "contentY"
        duration: 350
        easing.type: Easing.InOutQuad
    }

    Timer {
        id: scrollTimer

        objectName: "scrollTimer"
        interval: 150
        onTriggered: view.scrollToNotices()
    }

    Connections {
        target: view.vm

        function onPhaseChanged() {
            if (view.vm.phase === "scanDone" && (view.vm.trashNeedsFullDiskAccess || view.vm.warningTexts.length > 0))
                scrollTimer.restart();
            view.announceOutcome();
        }
    }

    // The end of a scan or a clean, said to a screen reader; the bar shows the same figures.
    function announceOutcome() {
        const vm = view.vm;
        if (vm.phase === "scanDone") {
            announcement.say(L10n.plural("clean.announce.scanned", [vm.selectedCategoryCount, vm.byteText(vm.selectedBytes)]));
        } else if (vm.phase === "cleanDone") {
            const failures = vm.cleanErrors.length;
            const freed = vm.byteText(vm.freedBytes);
            const trashed = vm.byteText(vm.trashedBytes);
            if (failures > 0)
                announcement.say(L10n.plural("clean.announce.partial", [failures, freed, trashed]));
            else
                announcement.say(vm.trashedBytes < 1 ? L10n.format("clean.announce.doneFreed", [freed]) : L10n.format("clean.announce.done", [freed, trashed]));
        }
    }

    Announcement {
        id: announcement
    }

    ConfirmAlert {
        id: cleanAlert

        objectName: "cleanAlert"
        title: qsTrId("clean.alert.title")
        message: L10n.format("clean.alert.message", [view.vm.byteText(view.vm.selectedBytes)])
        confirmText: qsTrId("common.delete")
        destructive: true
        onConfirmed: view.vm.clean()
        onClosed: view.showCleanAlert = false
    }

    // A Dialog, so that a screen reader hears it by the category's name.
    Dialog {
        id: detailPopup

        objectName: "detailPopup"
        // Centred on the window, as large as it allows up to the sheet's ideal size.
        readonly property Item windowItem: view.Window.contentItem
        readonly property point origin: windowItem ? view.mapFromItem(windowItem, 0, 0) : Qt.point(0, 0)

        width: windowItem ? Math.max(620, Math.min(720, windowItem.width - 40)) : 720
        height: windowItem ? Math.max(420, Math.min(560, windowItem.height - 40)) : 560
        x: windowItem ? origin.x + Math.round((windowItem.width - width) / 2) : 0
        y: windowItem ? origin.y + Math.round((windowItem.height - height) / 2) : 0
        modal: true
        focus: true
        padding: 0
        closePolicy: Popup.CloseOnEscape
        readonly property var detailInfo: view.vm.categoryInfo(view.detailCategory)

        title: view.detailCategory.length > 0 ? qsTrId(detailInfo.nameKey || "") : ""
        header: null
        footer: null
        // The focus goes back to the screen first, then the sheet's contents go: a screen
        // reader hears where the focus went.
        onClosed: clearDetailTimer.restart()
        // Into the sheet, on its first control, so that Tab and a screen reader start there.
        onOpened: focusSheetTimer.restart()

        // Once the popup has taken the focus for itself.
        Timer {
            id: focusSheetTimer

            interval: 0
            onTriggered: {
                const first = view.firstControl(detailPopup.contentItem);
                if (first)
                    first.forceActiveFocus(Qt.TabFocusReason);
            }
        }

        Timer {
            id: clearDetailTimer

            interval: 50
            onTriggered: {
                if (!detailPopup.opened)
                    view.detailCategory = "";
            }
        }

        background: Rectangle {
            radius: 12
            color: DS.darkBg1
            border.width: 1
            border.color: Qt.rgba(1, 1, 1, 0.12)
        }

        ReturnFocus {
            popup: detailPopup
        }

        contentItem: Loader {
            objectName: "detailLoader"
            active: view.detailCategory.length > 0
            clip: true

            sourceComponent: FindingDetailSheet {
                objectName: "detailSheet"
                vm: view.vm
                categoryId: view.detailCategory
                onDismiss: detailPopup.close()
            }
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
