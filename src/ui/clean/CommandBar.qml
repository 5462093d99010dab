import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Brimvale.UI

// The strip under the Clean screen's header: where the screen stands on the left, the
// buttons that fit that moment on the right. Both follow the model's phase alone. The
// Clean Up button only asks the screen for its confirmation.
Item {
    id: bar

    required property CleanerViewModel vm

    readonly property string phase: vm.phase

    signal requestClean

    // Whether the bar's last focus came from the keyboard, so that the button that takes
    // over after a change of phase shows its ring the same way.
    property bool keyboardFocus: false
    // Set at the first change of phase: the window's first focus is not the bar's to give.
    property bool phaseMoved: false
    readonly property Item focusItem: Window.activeFocusItem
    readonly property var keyboardReasons: [Qt.TabFocusReason, Qt.BacktabFocusReason, Qt.ShortcutFocusReason, Qt.PopupFocusReason]

    onFocusItemChanged: {
        // Only controls tell how they got it.
        const control = focusItem as T.Control;
        if (control && isInside(control))
            keyboardFocus = keyboardReasons.indexOf(control.focusReason) >= 0;
    }

    function isInside(item) {
        for (let at = item; at; at = at.parent) {
            if (at === bar)
                return true;
        }
        return false;
    }

    // The button a user presses next in the new phase, among the trailing ones.
    function nextButton(item) {
        const wanted = ["scanButton", "cleanUpButton", "scanAgainButton", "cancelButton", "rescanButton"];
        let found = null;
        const visit = at => {
            const rank = wanted.indexOf(at.objectName);
            if (rank >= 0 && at.enabled && at.visible && (found === null || rank < wanted.indexOf(found.objectName)))
                found = at;
            for (let i = 0; i < at.children.length; ++i)
                visit(at.children[i]);
        };
        visit(item);
        return found;
    }

    // After a change of phase the pressed button is gone: the focus goes to the next one
    // rather than back to the top of the window. Focus elsewhere on the screen stays.
    function takeOverFocus(item) {
        if (!phaseMoved || !item)
            return;
        const focused = bar.Window.activeFocusItem;
        const lost = !focused || focused === bar.Window.contentItem || isInside(focused) || !focused.visible;
        if (!lost)
            return;
        const next = nextButton(item);
        if (next)
            next.forceActiveFocus(keyboardFocus ? Qt.TabFocusReason : Qt.OtherFocusReason);
    }

    implicitWidth: 600
    implicitHeight: 65

    // A standard push button with a thin border and a hover help text.
    component BorderedButton: Button {
        id: button

        property string helpText
        property string symbol
        property real textSize: 13

        hoverEnabled: true
        font.pointSize: Typography.pointsForPixels(textSize)
        focusPolicy: Qt.TabFocus
        Accessible.onPressAction: if (enabled) clicked()
        Keys.onReturnPressed: if (enabled) clicked()
        Keys.onEnterPressed: if (enabled) clicked()
        Accessible.description: helpText

        contentItem: Row {
            spacing: 6

            SymbolImage {
                anchors.verticalCenter: parent.verticalCenter
                visible: button.symbol.length > 0
                name: button.symbol
                size: 12
                color: DS.darkText
            }

            DSText {
                anchors.verticalCenter: parent.verticalCenter
                text: button.text
                font: button.font
            }
        }

        background: Rectangle {
            implicitHeight: 24
            radius: 7
            color: button.down ? Qt.rgba(1, 1, 1, 0.2) : button.hovered ? Qt.rgba(1, 1, 1, 0.15) : Qt.rgba(1, 1, 1, 0.12)
            border.width: 0.5
            border.color: Qt.rgba(1, 1, 1, 0.18)
        }

        HelpToolTip {
            text: button.helpText
            visible: button.hovered && button.helpText.length > 0
        }

        FocusRing {
            radius: 9
        }
    }

    // The prominent action: white on blue when enabled, grey on grey otherwise.
    component PrimaryButton: IconTextButton {
        symbolSize: 13
        textSize: 13.5
        weight: Font.DemiBold
        gap: 7
        leftPadding: 18
        rightPadding: 18
        topPadding: 9
        bottomPadding: 9
        radius: 10
        foreground: enabled ? SystemColors.white : DS.darkSecondary
        fill: enabled ? DS.accentBlue : DS.darkBg3
        // The colours alone tell that it is disabled.
        opacity: down ? 0.85 : 1
    }

    component StatusLine: RowLayout {
        id: status

        property string icon
        property color tint
        property string title
        property string subtitle

        spacing: 12

        Rectangle {
            Layout.alignment: Qt.AlignVCenter
            implicitWidth: 34
            implicitHeight: 34
            radius: 9
            color: Qt.rgba(status.tint.r, status.tint.g, status.tint.b, 0.16)

            SymbolImage {
                objectName: "statusSymbol"
                anchors.centerIn: parent
                name: status.icon
                size: 16
                color: status.tint
            }
        }

        ColumnLayout {
            Layout.alignment: Qt.AlignVCenter
            Layout.fillWidth: true
            Layout.minimumWidth: 0
            spacing: 1

            DSText {
                objectName: "statusTitle"
                Layout.fillWidth: true
                text: status.title
                font.pixelSize: 14
                font.weight: Font.DemiBold
                elide: Text.ElideRight
                maximumLineCount: 1
            }

            DSText {
                objectName: "statusSubtitle"
                Layout.fillWidth: true
                text: status.subtitle
                font.pixelSize: 12
                color: DS.darkSecondary
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }
    }

    component BusyLine: RowLayout {
        id: busy

        property string icon
        property string text
        property string subtitle

        spacing: 12

        PulsingIconBadge {
            Layout.alignment: Qt.AlignVCenter
            Layout.preferredWidth: 34
            Layout.preferredHeight: 34
            systemName: busy.icon
            color: DS.accentBlue
            size: 34
            iconSize: 16
            animated: true
        }

        ColumnLayout {
            Layout.alignment: Qt.AlignVCenter
            Layout.fillWidth: true
            Layout.minimumWidth: 0
            spacing: 1

            ScanningLabel {
                objectName: "busyText"
                text: busy.text
                style: ScanningLabel.Style.Title
            }

            DSText {
                objectName: "busySubtitle"
                Layout.fillWidth: true
                text: busy.subtitle
                font.pixelSize: 12
                color: DS.darkSecondary
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }
    }

    component CancelButton: BorderedButton {
        objectName: "cancelButton"
        text: qsTrId("common.cancel")
        symbol: "xmark"
        textSize: 13.5
        font.weight: Font.DemiBold
        leftPadding: 12
        rightPadding: 12
        topPadding: 8
        bottomPadding: 8
        helpText: qsTrId("clean.help.cancel")
        onClicked: bar.vm.cancel()
    }

    Rectangle {
        anchors.fill: parent
        color: DS.darkBg2
    }

    RowLayout {
        id: row

        objectName: "barRow"
        x: 24
        width: parent.width - 48
        height: 64
        spacing: 14

        // Every change of the phase fades the new contents in.
        opacity: 1

        Loader {
            objectName: "leading"
            Layout.alignment: Qt.AlignVCenter
            Layout.fillWidth: true
            Layout.minimumWidth: 0
            sourceComponent: bar.phase === "scanning" ? scanningLeading : bar.phase === "scanDone" ? resultSummary : bar.phase === "cleaning" ? cleaningLeading : bar.phase === "cleanDone" ? doneLeading : readyLeading
        }

        Item {
            Layout.minimumWidth: 12
        }

        Loader {
            objectName: "trailing"
            Layout.alignment: Qt.AlignVCenter
            // Once the phase's handlers have run and the old buttons are gone.
            onLoaded: focusTimer.restart()

            Timer {
                id: focusTimer

                interval: 0
                onTriggered: bar.takeOverFocus(parent.item)
            }
            sourceComponent: bar.phase === "scanning" ? scanningTrailing : bar.phase === "scanDone" ? doneScanTrailing : bar.phase === "cleaning" ? cleaningTrailing : bar.phase === "cleanDone" ? cleanDoneTrailing : idleTrailing
        }
    }

    Rectangle {
        objectName: "barDivider"
        y: 64
        width: parent.width
        height: 1
        color: SystemColors.separator
    }

    onPhaseChanged: {
        phaseMoved = true;
        if (Motion.enabled)
            fadeIn.restart();
    }

    NumberAnimation {
        id: fadeIn

        target: row
        property: "opacity"
        from: 0.3
        to: 1
        duration: 200
        easing.type: Easing.InOutQuad
    }

    Component {
        id: readyLeading

        StatusLine {
            objectName: "readyLine"
            icon: "sparkles"
            tint: DS.accentBlue
            title: qsTrId("clean.hero.ready.title")
            subtitle: qsTrId("clean.hero.ready.subtitle")
        }
    }

    Component {
        id: scanningLeading

        BusyLine {
            objectName: "scanningLine"
            icon: "magnifyingglass"
            text: L10n.format("clean.hero.scanning.progress", [bar.vm.scanCompleted, bar.vm.scanTotal])
            subtitle: qsTrId("clean.hero.scanning.subtitle")
        }
    }

    Component {
        id: cleaningLeading

        BusyLine {
            objectName: "cleaningLine"
            icon: "trash"
            text: qsTrId("clean.hero.cleaning.title")
            subtitle: qsTrId("clean.hero.cleaning.subtitle")
        }
    }

    Component {
        id: doneLeading

        // A run with error lines says how many items stayed, in orange; the figures stay.
        StatusLine {
            readonly property int failures: bar.vm.cleanErrors.length

            objectName: "doneLine"
            icon: failures > 0 ? "exclamationmark.triangle.fill" : "checkmark"
            tint: failures > 0 ? SystemColors.orange : DS.accentGreen
            title: failures > 0 ? L10n.plural("clean.done.partial", [failures]) : qsTrId("clean.done.title")
            subtitle: bar.vm.trashedBytes < 1 ? L10n.format("clean.done.reclaimed", [bar.vm.byteText(bar.vm.freedBytes)]) : L10n.format("clean.done.reclaimedAndTrashed", [bar.vm.byteText(bar.vm.freedBytes), bar.vm.byteText(bar.vm.trashedBytes)])
        }
    }

    Component {
        id: resultSummary

        RowLayout {
            objectName: "resultSummary"
            spacing: 12

            DSText {
                objectName: "selectedBytes"
                Layout.alignment: Qt.AlignBaseline
                text: bar.vm.byteText(bar.vm.selectedBytes)
                font.family: "monospace"
                font.pixelSize: 26
                font.weight: Font.Bold
                color: bar.vm.selectedBytes < 1 ? DS.darkSecondary : DS.darkText
                maximumLineCount: 1
            }

            ColumnLayout {
                Layout.alignment: Qt.AlignBaseline
                Layout.fillWidth: true
                Layout.minimumWidth: 0
                // Lined up with the figure by the first line's baseline.
                baselineOffset: firstLine.y + firstLine.baselineOffset
                spacing: 1

                RowLayout {
                    id: firstLine

                    baselineOffset: reclaimableLabel.baselineOffset
                    spacing: 6

                    DSText {
                        id: reclaimableLabel

                        text: qsTrId("clean.reclaimable")
                        font.pixelSize: 10
                        font.weight: Font.DemiBold
                        font.letterSpacing: 0.06
                        color: DS.darkSecondary
                    }

                    DSText {
                        objectName: "ofFound"
                        visible: bar.vm.selectedBytes < bar.vm.totalBytes
                        text: L10n.format("clean.bar.ofFound", [bar.vm.byteText(bar.vm.totalBytes)])
                        font.pixelSize: 10
                        font.weight: Font.Medium
                        color: DS.accentBlue
                    }
                }

                DSText {
                    objectName: "categoryCount"
                    Layout.fillWidth: true
                    text: bar.vm.selectedCategoryCount === 0 ? qsTrId("clean.noSelection") : L10n.format("clean.acrossCategories", [bar.vm.selectedCategoryCount])
                    font.pixelSize: 12
                    color: DS.darkSecondary
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
            }
        }
    }

    Component {
        id: idleTrailing

        // The help shows also while the button is disabled, which takes no hover itself.
        Item {
            implicitWidth: scanButton.implicitWidth
            implicitHeight: scanButton.implicitHeight

            PrimaryButton {
                id: scanButton

                objectName: "scanButton"
                anchors.fill: parent
                enabled: bar.vm.selectedCategoryCount > 0
                symbol: "magnifyingglass"
                text: qsTrId("common.scan")
                onClicked: bar.vm.scan()
            }

            HoverHandler {
                id: scanHover
            }

            HelpToolTip {
                objectName: "scanHelp"
                text: qsTrId("clean.help.scan")
                visible: scanHover.hovered
            }
        }
    }

    Component {
        id: scanningTrailing

        RowLayout {
            spacing: 12

            ColumnLayout {
                objectName: "progressReadout"
                Layout.alignment: Qt.AlignVCenter
                spacing: 5

                DSText {
                    objectName: "progressPercent"
                    Layout.alignment: Qt.AlignRight
                    text: bar.vm.progressPercent + "%"
                    font.pixelSize: 12
                    font.weight: Font.Medium
                    color: DS.darkSecondary
                }

                ProgressBar {
                    id: progress

                    objectName: "progressBar"
                    Accessible.name: qsTrId("common.progress")
                    Layout.preferredWidth: 96
                    from: 0
                    to: 1
                    value: bar.vm.progressFraction

                    background: Rectangle {
                        implicitWidth: 96
                        implicitHeight: 4
                        radius: 2
                        color: Qt.rgba(1, 1, 1, 0.12)
                    }

                    contentItem: Item {
                        implicitWidth: 96
                        implicitHeight: 4

                        Rectangle {
                            width: progress.visualPosition * parent.width
                            height: parent.height
                            radius: 2
                            color: DS.accentBlue
                        }
                    }
                }
            }

            CancelButton {
                Layout.alignment: Qt.AlignVCenter
            }
        }
    }

    Component {
        id: doneScanTrailing

        RowLayout {
            spacing: 10

            BorderedButton {
                objectName: "rescanButton"
                Layout.alignment: Qt.AlignVCenter
                text: qsTrId("clean.rescan")
                helpText: qsTrId("clean.help.reset")
                leftPadding: 10
                rightPadding: 10
                topPadding: 4
                bottomPadding: 4
                onClicked: bar.vm.reset()
            }

            PrimaryButton {
                objectName: "cleanUpButton"
                Layout.alignment: Qt.AlignVCenter
                enabled: bar.vm.selectedBytes >= 1
                symbol: "trash.fill"
                text: qsTrId("clean.action.cleanUp")
                onClicked: bar.requestClean()
            }
        }
    }

    Component {
        id: cleaningTrailing

        RowLayout {
            spacing: 12

            BusyIndicator {
                objectName: "cleaningSpinner"
                Layout.alignment: Qt.AlignVCenter
                implicitWidth: 18
                implicitHeight: 18
                padding: 0
                running: true
            }

            CancelButton {
                Layout.alignment: Qt.AlignVCenter
            }
        }
    }

    Component {
        id: cleanDoneTrailing

        BorderedButton {
            objectName: "scanAgainButton"
            text: qsTrId("clean.done.scanAgain")
            textSize: 13.5
            font.weight: Font.DemiBold
            leftPadding: 16
            rightPadding: 16
            topPadding: 8
            bottomPadding: 8
            helpText: qsTrId("clean.help.reset")
            onClicked: bar.vm.reset()
        }
    }
}
