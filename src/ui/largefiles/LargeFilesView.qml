import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Brimvale.UI

// The large-file screen: the threshold, the folder and scan controls, the cards, and then
// the scanning state, the empty state or the list. Observes its model and never owns it.
Item {
    id: view

    required property LargeFilesViewModel vm
    // View state: the move-to-Trash confirmation is shown.
    property bool showDeleteAlert: false

    readonly property bool hasSelection: vm.selectedCount > 0

    onShowDeleteAlertChanged: showDeleteAlert ? deleteAlert.open() : deleteAlert.close()

    // Set by Stop: a stopped scan is not reported.
    property bool scanStopped: false

    // The keys that no control takes scroll the list.
    Keys.onPressed: event => {
        const section = contentLoader.item;
        if (section && section.follower)
            section.follower.scrollByKey(event);
    }

    function stopScan() {
        view.scanStopped = true;
        view.vm.cancelScan();
    }

    // Moves the selection to the Trash and says what went and what stayed.
    function moveSelected() {
        const asked = view.vm.selectedCount;
        const before = view.vm.itemCount;
        view.vm.deleteSelected();
        const moved = before - view.vm.itemCount;
        const failed = asked - moved;
        announcement.say(failed > 0 ? L10n.plural("largeFiles.announce.partial", [failed, moved]) : L10n.plural("largeFiles.announce.moved", [moved]));
    }

    Connections {
        target: view.vm

        function onIsScanningChanged() {
            if (view.vm.isScanning) {
                view.scanStopped = false;
                return;
            }
            if (!view.scanStopped)
                announcement.say(L10n.plural("largeFiles.announce.scanned", [view.vm.itemCount, view.vm.formattedMinSize, view.vm.formattedTotalBytes]));
            view.scanStopped = false;
        }
    }

    Announcement {
        id: announcement
    }

    Rectangle {
        anchors.fill: parent
        color: DS.darkBg1
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        PageHeader {
            Layout.fillWidth: true
            icon: "doc.fill"
            iconColor: SystemColors.purple
            title: qsTrId("largeFiles.title")
            subtitle: qsTrId("largeFiles.subtitle")
            showSafeMode: false
        }

        Rectangle {
            objectName: "controlCard"
            Layout.fillWidth: true
            Layout.leftMargin: 24
            Layout.rightMargin: 24
            Layout.bottomMargin: 14
            implicitHeight: controls.implicitHeight + 40
            radius: 16
            color: DS.darkBg2

            RowLayout {
                id: controls

                x: 22
                y: 20
                width: parent.width - 44
                spacing: 28

                ColumnLayout {
                    Layout.alignment: Qt.AlignVCenter
                    Layout.preferredWidth: 100
                    Layout.maximumWidth: 100
                    spacing: 6

                    DSText {
                        Layout.fillWidth: true
                        text: qsTrId("largeFiles.minSize").toUpperCase()
                        font.pointSize: Typography.pointsForPixels(12.5)
                        font.letterSpacing: 0.06
                        color: DS.darkSecondary
                        elide: Text.ElideRight
                    }

                    DSText {
                        objectName: "thresholdLabel"
                        Layout.fillWidth: true
                        text: view.vm.formattedMinSize
                        font.pixelSize: 24
                        font.weight: Font.Bold
                    }
                }

                Slider {
                    id: slider

                    objectName: "thresholdSlider"
                    Layout.alignment: Qt.AlignVCenter
                    Layout.fillWidth: true
                    from: 50
                    to: 2000
                    stepSize: 50
                    snapMode: Slider.SnapAlways
                    // Read by the accessibility interface, which knows no from and to.
                    readonly property real minimumValue: from
                    readonly property real maximumValue: to
                    // One Page Up or Page Down.
                    readonly property real pageStep: 250
                    // Until then the value only settles into its range.
                    property bool following: false

                    hoverEnabled: true
                    focusPolicy: Qt.TabFocus
                    Accessible.name: qsTrId("largeFiles.minSize")
                    Accessible.description: view.vm.formattedMinSize
                    // The value follows the model and the model follows the value, however
                    // it is set: a drag, a key, or a screen reader's value (which the model
                    // rounds to a step and keeps in range).
                    Component.onCompleted: {
                        value = view.vm.minSizeMB;
                        following = true;
                    }
                    onValueChanged: {
                        if (!following)
                            return;
                        view.vm.minSizeMB = value;
                        if (value !== view.vm.minSizeMB)
                            value = view.vm.minSizeMB;
                    }
                    Keys.onPressed: event => {
                        if (event.modifiers !== Qt.NoModifier)
                            return;
                        const wanted = {
                            [Qt.Key_Home]: from,
                            [Qt.Key_End]: to,
                            [Qt.Key_PageUp]: value + pageStep,
                            [Qt.Key_PageDown]: value - pageStep,
                            [Qt.Key_Up]: value + stepSize,
                            [Qt.Key_Down]: value - stepSize
                        }[event.key];
                        if (wanted === undefined)
                            return;
                        view.vm.minSizeMB = Math.max(from, Math.min(to, wanted));
                        event.accepted = true;
                    }

                    Connections {
                        target: view.vm

                        function onMinSizeMBChanged() {
                            slider.value = view.vm.minSizeMB;
                            // A screen reader says a new value as a bare number.
                            if (slider.activeFocus)
                                announcement.say(view.vm.formattedMinSize);
                        }
                    }

                    background: Rectangle {
                        x: slider.leftPadding
                        y: slider.topPadding + slider.availableHeight / 2 - height / 2
                        width: slider.availableWidth
                        height: 4
                        radius: 2
                        color: Qt.rgba(1, 1, 1, 0.12)

                        Rectangle {
                            width: slider.visualPosition * parent.width
                            height: parent.height
                            radius: 2
                            color: DS.accentBlue
                        }
                    }

                    handle: Rectangle {
                        x: slider.leftPadding + slider.visualPosition * (slider.availableWidth - width)
                        y: slider.topPadding + slider.availableHeight / 2 - height / 2
                        implicitWidth: 18
                        implicitHeight: 18
                        radius: 9
                        color: slider.pressed ? Qt.darker(DS.darkText, 1.1) : DS.darkText
                        border.width: 0.5
                        border.color: Qt.rgba(0, 0, 0, 0.3)

                        FocusRing {
                            control: slider
                            radius: 11
                        }
                    }

                    HelpToolTip {
                        text: qsTrId("largeFiles.help.minSize")
                        visible: slider.hovered && !slider.pressed
                    }
                }

                IconTextButton {
                    objectName: "chooseFolderButton"
                    Layout.alignment: Qt.AlignVCenter
                    visible: !view.vm.isScanning
                    symbol: "folder"
                    symbolSize: 13
                    text: qsTrId("largeFiles.action.chooseFolder")
                    textSize: 13.5
                    weight: Font.Medium
                    leftPadding: 16
                    rightPadding: 16
                    topPadding: 11
                    bottomPadding: 11
                    radius: 11
                    helpText: qsTrId("largeFiles.help.chooseFolder")
                    onClicked: view.vm.chooseFolderAndScan()
                }

                IconTextButton {
                    objectName: view.vm.isScanning ? "stopButton" : "scanButton"
                    Layout.alignment: Qt.AlignVCenter
                    symbol: view.vm.isScanning ? "xmark" : "magnifyingglass"
                    symbolSize: 14
                    text: view.vm.isScanning ? qsTrId("common.stop") : qsTrId("common.scan")
                    textSize: 14
                    weight: Font.DemiBold
                    gap: 8
                    foreground: view.vm.isScanning ? DS.darkText : SystemColors.white
                    fill: view.vm.isScanning ? DS.darkBg3 : DS.accentBlue
                    leftPadding: 24
                    rightPadding: 24
                    topPadding: 11
                    bottomPadding: 11
                    radius: 11
                    helpText: view.vm.isScanning ? qsTrId("largeFiles.help.stop") : qsTrId("largeFiles.help.scan")
                    onClicked: view.vm.isScanning ? view.stopScan() : view.vm.scan()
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

        // The warnings and errors cards. The block comes in from the top edge while it
        // fades in, and leaves the same way, showing what it showed until it is gone.
        Item {
            id: notices

            readonly property bool wanted: view.vm.warnings.length > 0 || view.vm.deleteErrors.length > 0
            // 0 while the block is away, 1 while it is in place.
            property real shown: wanted ? 1 : 0
            property var keptWarnings: []
            property var keptErrors: []
            readonly property var warnings: wanted ? view.vm.warnings : keptWarnings
            readonly property var errors: wanted ? view.vm.deleteErrors : keptErrors

            // Kept once the model's change is complete, so lists emptied together leave
            // together; copied, as a list read from the model follows the model.
            function keep() {
                if (notices.wanted) {
                    notices.keptWarnings = Array.from(view.vm.warnings);
                    notices.keptErrors = Array.from(view.vm.deleteErrors);
                }
            }

            objectName: "cards"
            Layout.fillWidth: true
            Layout.leftMargin: 24
            Layout.rightMargin: 24
            Layout.bottomMargin: 6 * shown
            Layout.preferredHeight: cardColumn.implicitHeight * shown
            visible: shown > 0
            clip: true
            Component.onCompleted: keep()
            onWantedChanged: keepTimer.restart()

            Behavior on shown {
                enabled: Motion.enabled

                NumberAnimation {
                    objectName: "noticesTransition"
                    duration: 350
                    easing.type: Easing.InOutQuad
                }
            }

            Timer {
                id: keepTimer

                interval: 0
                onTriggered: notices.keep()
            }

            Connections {
                function onWarningsChanged() {
                    keepTimer.restart();
                }

                function onDeleteErrorsChanged() {
                    keepTimer.restart();
                }

                target: view.vm
            }

            ColumnLayout {
                id: cardColumn

                objectName: "cardColumn"
                width: parent.width
                y: -(1 - notices.shown) * implicitHeight
                opacity: notices.shown
                spacing: 10

                // Loaded afresh whenever there is something to show, so a new card starts
                // collapsed.
                Loader {
                    objectName: "warningsLoader"
                    Layout.fillWidth: true
                    active: notices.warnings.length > 0
                    visible: active

                    sourceComponent: WarningsCard {
                        warnings: notices.warnings
                    }
                }

                Loader {
                    objectName: "errorsLoader"
                    Layout.fillWidth: true
                    active: notices.errors.length > 0
                    visible: active

                    sourceComponent: ErrorsCard {
                        errors: notices.errors
                    }
                }
            }
        }

        Loader {
            id: contentLoader

            objectName: "contentLoader"
            Layout.fillWidth: true
            Layout.fillHeight: true
            sourceComponent: view.vm.itemCount > 0 ? listSection : view.vm.isScanning ? scanningState : emptyState
        }
    }

    Component {
        id: emptyState

        EmptyStateView {
            objectName: "emptyState"
            icon: "doc.fill.badge.ellipsis"
            title: qsTrId("largeFiles.empty.title")
            subtitle: qsTrId("largeFiles.empty.subtitle")
            iconColor: SystemColors.purple
        }
    }

    Component {
        id: scanningState

        ScanningStateView {
            objectName: "scanningState"
            icon: "magnifyingglass"
            title: qsTrId("largeFiles.scanning.title")
            subtitle: qsTrId("largeFiles.scanning.subtitle")
            iconColor: SystemColors.purple
            showsCancel: true
            cancelAction: () => view.stopScan()
        }
    }

    Component {
        id: listSection

        ColumnLayout {
            // The screen scrolls the list with the keys that no control takes.
            readonly property KeepFocusVisible follower: focusFollower

            objectName: "listSection"
            spacing: 0

            RowLayout {
                Layout.fillWidth: true
                Layout.leftMargin: 24
                Layout.rightMargin: 24
                Layout.bottomMargin: 14

                DSText {
                    objectName: "summary"
                    Layout.fillWidth: true
                    text: L10n.format("largeFiles.header.summary", [view.vm.itemCount, view.vm.formattedMinSize, view.vm.formattedTotalBytes])
                    font.pixelSize: 14
                    color: DS.darkSecondary
                    elide: Text.ElideRight
                }

                IconTextButton {
                    objectName: "moveToTrashButton"
                    enabled: view.hasSelection
                    symbol: "trash"
                    symbolSize: 13
                    text: view.hasSelection ? L10n.format("largeFiles.moveToTrash.count", [view.vm.selectedCount]) : qsTrId("largeFiles.moveToTrash")
                    textSize: 13.5
                    weight: Font.DemiBold
                    foreground: view.hasSelection ? SystemColors.white : DS.darkSecondary
                    fill: view.hasSelection ? SystemColors.destructiveRed : DS.darkBg3
                    // The selection alone sets the colours; an empty one is already grey.
                    opacity: down ? 0.85 : 1
                    leftPadding: 16
                    rightPadding: 16
                    topPadding: 9
                    bottomPadding: 9
                    radius: 10
                    helpText: qsTrId("common.delete")
                    // The hover help's one word would contradict the name; the name says it.
                    // Qt does not tell a screen reader that it is disabled: this does.
                    Accessible.description: view.hasSelection ? "" : qsTrId("largeFiles.moveToTrash.unavailable")
                    onClicked: view.showDeleteAlert = true
                }
            }

            Item {
                Layout.fillWidth: true
                Layout.fillHeight: true

                Rectangle {
                    objectName: "listCard"
                    x: 24
                    width: parent.width - 48
                    height: Math.min(list.contentHeight, Math.max(0, parent.height - 18))
                    radius: 16
                    color: DS.darkBg2

                    ListView {
                        id: list

                        objectName: "fileList"
                        anchors.fill: parent
                        clip: true
                        boundsBehavior: Flickable.StopAtBounds
                        // Up and Down move between the rows' checkboxes instead.
                        keyNavigationEnabled: false

                        // Up or Down from a row's control to the checkbox of the row
                        // above or below it; the first and the last row keep it.
                        function moveFocus(from, step) {
                            const next = from + step;
                            if (next < 0 || next >= list.count)
                                return;
                            list.positionViewAtIndex(next, ListView.Contain);
                            const entry = list.itemAtIndex(next);
                            const row = entry ? entry.children[0] as LargeFileItemRow : null;
                            if (row)
                                row.takeFocus(Qt.TabFocusReason);
                        }

                        KeepFocusVisible {
                            id: focusFollower

                            flickable: list
                        }
                        model: view.vm.items

                        ScrollBar.vertical: ScrollBar {
                            policy: list.contentHeight > list.height ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
                        }

                        delegate: Column {
                            id: entry

                            required property int index
                            required property string itemId
                            required property string name
                            required property string dirPath
                            required property string formattedSize
                            required property bool selected

                            width: ListView.view.width
                            Keys.onPressed: event => {
                                if (event.modifiers !== Qt.NoModifier || (event.key !== Qt.Key_Down && event.key !== Qt.Key_Up))
                                    return;
                                list.moveFocus(entry.index, event.key === Qt.Key_Down ? 1 : -1);
                                event.accepted = true;
                            }

                            // The delegate's first child: Up and Down find it there.
                            LargeFileItemRow {
                                objectName: "fileRow"
                                width: parent.width
                                name: entry.name
                                path: entry.dirPath
                                size: entry.formattedSize
                                isSelected: entry.selected
                                onToggled: selected => view.vm.setSelected(entry.itemId, selected)
                                onReveal: view.vm.openInFinder(entry.itemId)
                            }

                            Rectangle {
                                objectName: "rowDivider"
                                visible: entry.index < view.vm.itemCount - 1
                                width: parent.width
                                height: 1
                                color: Qt.rgba(1, 1, 1, 0.06)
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
        }
    }

    ConfirmAlert {
        id: deleteAlert

        objectName: "deleteAlert"
        title: qsTrId("largeFiles.alert.title")
        message: L10n.format("largeFiles.alert.message", [view.vm.selectedCount, view.vm.formattedSelectedBytes])
        confirmText: qsTrId("common.delete")
        destructive: true
        onConfirmed: view.moveSelected()
        onClosed: view.showDeleteAlert = false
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
