import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Brimvale.UI

// The window's content: the section bar, a divider, and the selected section's screen.
Item {
    id: root

    required property RootController controller
    property bool showSafetyInfo: false

    implicitWidth: 860
    implicitHeight: 620

    // Each screen gets its model when it is made; the screens observe it and never own it.
    function showSelectedScreen() {
        const screens = {
            clean: ["../clean/CleanView.qml", controller.cleanVM],
            largeFiles: ["../largefiles/LargeFilesView.qml", controller.largeFilesVM],
            developer: ["../developer/DeveloperView.qml", controller.developerVM],
            admin: ["../admin/AdminView.qml", controller.adminVM]
        };
        const screen = screens[controller.selection] || screens.clean;
        // A control of the old screen that had the focus goes with it ("Open Clean").
        const focused = root.Window.activeFocusItem;
        root.focusInScreen = focused !== null && screenLoader.item !== null && encloses(screenLoader.item, focused);
        const control = focused as T.Control;
        root.focusReason = control ? control.focusReason : Qt.OtherFocusReason;
        screenLoader.setSource(Qt.resolvedUrl(screen[0]), {
            vm: screen[1]
        });
    }

    // Whether the focus was inside the screen that is being replaced, and how it got there.
    property bool focusInScreen: false
    property int focusReason: Qt.OtherFocusReason

    function encloses(outer, inner) {
        for (let at = inner; at; at = at.parent) {
            if (at === outer)
                return true;
        }
        return false;
    }

    // The new screen's first control takes over a focus that went with the old screen.
    function focusNewScreen() {
        const screen = screenLoader.item as Item;
        if (!root.focusInScreen || !screen)
            return;
        root.focusInScreen = false;
        const first = screen.nextItemInFocusChain(true);
        if (first && encloses(screen, first))
            first.forceActiveFocus(root.focusReason);
    }

    onShowSafetyInfoChanged: showSafetyInfo ? safetyPopover.open() : safetyPopover.close()
    Component.onCompleted: showSelectedScreen()

    Connections {
        target: root.controller

        function onSelectionChanged() {
            root.showSelectedScreen();
        }
    }

    Rectangle {
        anchors.fill: parent
        color: DS.darkBg1
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Rectangle {
            objectName: "tabBar"
            Layout.fillWidth: true
            implicitHeight: barRow.implicitHeight + 16
            color: DS.darkBg2

            RowLayout {
                id: barRow

                anchors.fill: parent
                anchors.leftMargin: 14
                anchors.rightMargin: 14
                anchors.topMargin: 8
                anchors.bottomMargin: 8
                spacing: 0

                Rectangle {
                    objectName: "pillGroup"
                    Layout.alignment: Qt.AlignVCenter
                    implicitWidth: pills.implicitWidth + 8
                    implicitHeight: pills.implicitHeight + 8
                    radius: 12
                    color: DS.tabGroupBg

                    // A tab list: Left and Right select the section beside the current one.
                    Row {
                        id: pills

                        // Selects the section beside the tab at `from` (`step` places away) and
                        // gives its tab the focus; the first and the last stay where they are.
                        function moveSelection(from, step) {
                            const sections = root.controller.visibleSections;
                            const next = from + step;
                            if (next < 0 || next >= sections.length)
                                return;
                            root.controller.select(sections[next].section);
                            const pill = pillRepeater.itemAt(next);
                            if (pill)
                                pill.forceActiveFocus(Qt.TabFocusReason);
                        }

                        x: 4
                        y: 4
                        spacing: 2
                        Accessible.role: Accessible.PageTabList
                        Accessible.name: qsTrId("nav.sections")

                        Repeater {
                            id: pillRepeater

                            objectName: "pills"
                            model: root.controller.visibleSections

                            delegate: TabPill {
                                id: tabPill

                                required property var modelData
                                required property int index

                                section: tabPill.modelData.section
                                titleKey: tabPill.modelData.titleKey
                                helpKey: tabPill.modelData.helpKey
                                iconName: tabPill.modelData.icon
                                isSelected: root.controller.selection === tabPill.modelData.section
                                onClicked: root.controller.select(tabPill.modelData.section)
                                Keys.onLeftPressed: pills.moveSelection(tabPill.index, -1)
                                Keys.onRightPressed: pills.moveSelection(tabPill.index, 1)
                            }
                        }
                    }
                }

                Item {
                    Layout.fillWidth: true
                }

                SafetyBadge {
                    id: badge

                    objectName: "safetyBadge"
                    Layout.alignment: Qt.AlignVCenter
                    onClicked: root.showSafetyInfo = !root.showSafetyInfo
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

            // Switching sections destroys the previous screen, so its own view state starts
            // afresh; the models live on in the controller.
            Loader {
                id: screenLoader

                objectName: "screenLoader"
                anchors.top: parent.top
                anchors.horizontalCenter: parent.horizontalCenter
                width: parent.width
                height: parent.height

                onLoaded: {
                    if (root.controller.selection === "developer")
                        (item as DeveloperView).openClean.connect(root.controller.openClean);
                    root.focusNewScreen();
                }
            }
        }
    }

    // A dialog named by its title, so that a screen reader announces it; its parts take the
    // focus in turn.
    Dialog {
        id: safetyPopover

        readonly property int arrowHeight: 8
        readonly property int arrowHalfWidth: 10
        readonly property int windowMargin: 8
        property real arrowX: width / 2

        // Keeps the popover inside the window while its arrow still points at the badge.
        function place() {
            const origin = badge.mapToItem(null, 0, 0);
            const centre = origin.x + badge.width / 2;
            const windowWidth = badge.Window.width;
            const left = Math.max(windowMargin, Math.min(centre - width / 2, windowWidth - windowMargin - width));
            x = left - origin.x;
            arrowX = centre - left;
        }

        objectName: "safetyPopover"
        title: qsTrId("safety.popover.title")
        header: null
        footer: null
        parent: badge
        y: badge.height + arrowHeight
        padding: 0
        modal: false
        focus: true
        // Pressing the badge itself must not close the popover first and then reopen it.
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent

        onAboutToShow: place()
        onOpened: (contentItem as SafetyInfoPopover).takeFocus()
        onClosed: root.showSafetyInfo = false

        ReturnFocus {
            popup: safetyPopover
        }

        contentItem: SafetyInfoPopover {
            backgroundRadius: 10
        }

        background: Item {
            Canvas {
                readonly property int shadow: 18
                readonly property real arrowX: safetyPopover.arrowX

                x: -shadow
                y: -shadow - safetyPopover.arrowHeight
                width: parent.width + 2 * shadow
                height: parent.height + 2 * shadow + safetyPopover.arrowHeight
                onWidthChanged: requestPaint()
                onHeightChanged: requestPaint()
                onArrowXChanged: requestPaint()

                onPaint: {
                    const ctx = getContext("2d");
                    ctx.reset();
                    const left = shadow + 0.5;
                    const top = shadow + safetyPopover.arrowHeight + 0.5;
                    const right = width - shadow - 0.5;
                    const bottom = height - shadow - 0.5;
                    const r = 10;
                    const tip = shadow + arrowX;
                    const half = safetyPopover.arrowHalfWidth;
                    ctx.beginPath();
                    ctx.moveTo(left + r, top);
                    ctx.lineTo(tip - half, top);
                    ctx.lineTo(tip, top - safetyPopover.arrowHeight);
                    ctx.lineTo(tip + half, top);
                    ctx.lineTo(right - r, top);
                    ctx.arcTo(right, top, right, top + r, r);
                    ctx.lineTo(right, bottom - r);
                    ctx.arcTo(right, bottom, right - r, bottom, r);
                    ctx.lineTo(left + r, bottom);
                    ctx.arcTo(left, bottom, left, bottom - r, r);
                    ctx.lineTo(left, top + r);
                    ctx.arcTo(left, top, left + r, top, r);
                    ctx.closePath();
                    ctx.shadowColor = Qt.rgba(0, 0, 0, 0.55);
                    ctx.shadowBlur = 16;
                    ctx.shadowOffsetY = 4;
                    ctx.fillStyle = DS.darkBg2;
                    ctx.fill();
                    ctx.shadowColor = "transparent";
                    ctx.strokeStyle = Qt.rgba(1, 1, 1, 0.12);
                    ctx.lineWidth = 1;
                    ctx.stroke();
                }
            }
        }
    }
}
