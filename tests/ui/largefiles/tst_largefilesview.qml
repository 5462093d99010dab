import QtQuick
import QtTest
import Brimvale.UI
import Brimvale.UITest
import "../TestUtils.js" as TestUtils

TestCase {
    id: testCase

    property var shownView: null

    visible: true
    name: "LargeFilesView"
    width: 900
    height: 700
    when: windowShown

    Component {
        id: fixtureComponent

        LargeFilesFixture {}
    }

    Component {
        id: viewComponent

        LargeFilesView {
            width: testCase.width
            height: testCase.height
        }
    }

    // The view goes before the fixture that owns its model.
    function makeView(properties) {
        const fixture = createTemporaryObject(fixtureComponent, testCase, properties || {});
        const view = viewComponent.createObject(testCase, {
            vm: fixture.vm
        });
        verify(view !== null);
        shownView = view;
        waitForRendering(view);
        return [fixture, view];
    }

    function cleanup() {
        if (shownView) {
            shownView.destroy();
            shownView = null;
        }
    }

    function init() {
        Motion.enabled = false;
    }

    function scanAndWait(view) {
        mouseClick(findChild(view, "scanButton"));
        tryVerify(() => findChild(view, "fileList") !== null && !view.vm.isScanning, 10000);
        // Clicks go where the rows are drawn.
        waitForRendering(view);
        return findChild(view, "fileList");
    }

    function rowOf(view, name) {
        const rows = TestUtils.findAll(findChild(view, "fileList"), "fileRow");
        return rows.find(row => row.name === name) || null;
    }

    function test_beforeTheFirstScan() {
        const [fixture, view] = makeView();
        verify(findChild(view, "emptyState") !== null);
        compare(findChild(view, "thresholdLabel").text, "100 MB");
        verify(findChild(view, "chooseFolderButton").visible);
        verify(findChild(view, "scanButton") !== null);
        verify(findChild(view, "stopButton") === null);
        verify(!findChild(view, "cards").visible);
        verify(findChild(view, "fileList") === null);
    }

    function test_scanSelectAndMoveToTheTrash() {
        const [fixture, view] = makeView();
        const list = scanAndWait(view);
        compare(list.count, 6);
        const summary = findChild(view, "summary");
        verify(summary.text.indexOf("6") >= 0, summary.text);
        verify(summary.text.indexOf("100 MB") >= 0, summary.text);
        // Largest first; the size text comes formatted.
        const first = TestUtils.findAll(list, "fileRow")[0];
        compare(first.name, "linux-desktop-24.04-amd64.iso");
        compare(first.path, fixture.path("Downloads"));
        compare(first.size, "6.14 GB");

        const button = findChild(view, "moveToTrashButton");
        verify(!button.enabled);
        compare(findChild(button, "buttonText").text, qsTrId("largeFiles.moveToTrash"));
        compare(findChild(button, "buttonFill").color, DS.darkBg3);

        const movie = "Movies/Screen Recording 2024-05-02 at 10.41.17.mov";
        fixture.failToTrash(movie);
        // A click on the row body and a click on a checkbox both select.
        mouseClick(rowOf(view, "linux-desktop-24.04-amd64.iso"));
        mouseClick(findChild(rowOf(view, "Screen Recording 2024-05-02 at 10.41.17.mov"), "checkboxBox"));
        compare(view.vm.selectedCount, 2);
        verify(rowOf(view, "linux-desktop-24.04-amd64.iso").isSelected);
        verify(button.enabled);
        compare(findChild(button, "buttonText").text, L10n.format("largeFiles.moveToTrash.count", [2]));
        compare(findChild(button, "buttonFill").color, SystemColors.destructiveRed);

        mouseClick(button);
        const alert = findChild(view, "deleteAlert");
        tryVerify(() => alert.opened);
        compare(findChild(alert, "alertMessage").text, L10n.format("largeFiles.alert.message", [2, view.vm.formattedSelectedBytes]));
        mouseClick(findChild(alert, "alertConfirm"));
        tryVerify(() => !alert.visible);
        verify(!view.showDeleteAlert);

        compare(list.count, 5);
        tryVerify(() => rowOf(view, "linux-desktop-24.04-amd64.iso") === null);
        verify(rowOf(view, "Screen Recording 2024-05-02 at 10.41.17.mov") !== null);
        compare(view.vm.selectedCount, 0);
        const cards = findChild(view, "cards");
        verify(cards.visible);
        const lines = TestUtils.findAll(cards, "errorLine");
        compare(lines.length, 1);
        compare(lines[0].text, "Screen Recording 2024-05-02 at 10.41.17.mov: Permission denied");
        verify(!button.enabled);
    }

    // Move to Trash from the keyboard: the alert opens on Cancel, and after the move the focus
    // stays on the screen although the button it started from is disabled.
    function test_aKeyboardMoveKeepsTheFocusOnTheScreen() {
        const [fixture, view] = makeView();
        const list = scanAndWait(view);
        findChild(rowOf(view, "photos-2019.zip"), "checkboxBox").forceActiveFocus(Qt.TabFocusReason);
        keyClick(Qt.Key_Space);
        compare(view.vm.selectedCount, 1);
        const move = findChild(view, "moveToTrashButton");
        compare(move.Accessible.description, "");
        move.forceActiveFocus(Qt.TabFocusReason);
        keyClick(Qt.Key_Space);
        const alert = findChild(view, "deleteAlert");
        tryVerify(() => alert.opened);
        verify(findChild(alert, "alertCancel").activeFocus);
        keyClick(Qt.Key_Tab);
        keyClick(Qt.Key_Space);
        tryVerify(() => rowOf(view, "photos-2019.zip") === null);
        compare(list.count, 5);
        tryVerify(() => {
            const focused = view.Window.activeFocusItem;
            return focused && focused !== view.Window.contentItem && focused.enabled && focused.visible && TestUtils.isInside(focused, view);
        });
    }

    function test_cancellingTheConfirmationKeepsEverything() {
        const [fixture, view] = makeView();
        const list = scanAndWait(view);
        mouseClick(rowOf(view, "photos-2019.zip"));
        mouseClick(findChild(view, "moveToTrashButton"));
        const alert = findChild(view, "deleteAlert");
        tryVerify(() => alert.opened);
        mouseClick(findChild(alert, "alertCancel"));
        tryVerify(() => !alert.visible);
        compare(list.count, 6);
        compare(view.vm.selectedCount, 1);
        verify(!findChild(view, "cards").visible);
    }

    function test_dividersBetweenRowsOnly() {
        const [fixture, view] = makeView();
        const list = scanAndWait(view);
        const dividers = TestUtils.findAll(list, "rowDivider");
        const shown = dividers.filter(d => d.visible).length;
        compare(dividers.length, 6);
        compare(shown, 5);
    }

    function test_revealKeepsTheSelection() {
        const [fixture, view] = makeView();
        scanAndWait(view);
        const row = rowOf(view, "photos-2019.zip");
        mouseClick(findChild(row, "rowReveal"));
        compare(fixture.revealed, [fixture.path("Documents/Archive/photos-2019.zip")]);
        verify(!row.isSelected);
        compare(view.vm.selectedCount, 0);
    }

    function test_stopAndCancelEndTheScan_data() {
        return [
            {
                tag: "stop button",
                control: "stopButton"
            },
            {
                tag: "cancel of the scanning state",
                control: "scanningCancel"
            }
        ];
    }

    function test_stopAndCancelEndTheScan(data) {
        const [fixture, view] = makeView();
        fixture.holdWalks();
        mouseClick(findChild(view, "scanButton"));
        verify(view.vm.isScanning);
        verify(findChild(view, "scanningState") !== null);
        verify(!findChild(view, "chooseFolderButton").visible);
        const stop = findChild(view, "stopButton");
        compare(findChild(stop, "buttonText").text, qsTrId("common.stop"));
        mouseClick(findChild(view, data.control));
        verify(!view.vm.isScanning);
        verify(findChild(view, "emptyState") !== null);
        verify(findChild(view, "chooseFolderButton").visible);
        fixture.releaseWalks();
        wait(100);
        verify(findChild(view, "fileList") === null);
    }

    function test_sliderMovesInStepsAndTheLabelFollows() {
        const [fixture, view] = makeView();
        const list = scanAndWait(view);
        const slider = findChild(view, "thresholdSlider");
        const label = findChild(view, "thresholdLabel");
        fixture.holdWalks();
        mouseClick(slider, slider.width - 2, slider.height / 2);
        compare(view.vm.minSizeMB, 2000);
        compare(label.text, "2.0 GB");
        mouseClick(slider, slider.leftPadding + slider.availableWidth * (950 - 50) / 1950 + 3, slider.height / 2);
        verify(view.vm.minSizeMB % 50 === 0, view.vm.minSizeMB);
        compare(view.vm.minSizeMB, 950);
        compare(label.text, "950 MB");
        // The list waits for the next scan; the summary shows the new threshold.
        compare(list.count, 6);
        verify(findChild(view, "summary").text.indexOf("950 MB") >= 0);

        // Also while a scan runs.
        mouseClick(findChild(view, "scanButton"));
        verify(view.vm.isScanning);
        mouseClick(slider, slider.leftPadding + 1, slider.height / 2);
        compare(view.vm.minSizeMB, 50);
        fixture.releaseWalks();
    }

    // Home and End go to the ends, Page Up and Page Down by 250 MB, the arrows by one step.
    function test_sliderKeys_data() {
        return [
            {
                tag: "Home",
                keys: [Qt.Key_Home],
                expected: 50
            },
            {
                tag: "End",
                keys: [Qt.Key_End],
                expected: 2000
            },
            {
                tag: "Page Up",
                keys: [Qt.Key_PageUp],
                expected: 350
            },
            {
                tag: "Page Down stops at the lowest",
                keys: [Qt.Key_PageDown],
                expected: 50
            },
            {
                tag: "Page Down from the end",
                keys: [Qt.Key_End, Qt.Key_PageDown],
                expected: 1750
            },
            {
                tag: "Page Up stops at the highest",
                keys: [Qt.Key_End, Qt.Key_PageDown, Qt.Key_PageUp, Qt.Key_PageUp],
                expected: 2000
            },
            {
                tag: "Right",
                keys: [Qt.Key_Right],
                expected: 150
            },
            {
                tag: "Left after Home stays",
                keys: [Qt.Key_Home, Qt.Key_Left],
                expected: 50
            }
        ];
    }

    function test_sliderKeys(data) {
        const [fixture, view] = makeView();
        const slider = findChild(view, "thresholdSlider");
        compare(view.vm.minSizeMB, 100);
        slider.forceActiveFocus(Qt.TabFocusReason);
        for (const key of data.keys)
            keyClick(key);
        compare(view.vm.minSizeMB, data.expected);
        compare(slider.value, data.expected);
        compare(findChild(view, "thresholdLabel").text, view.vm.formattedMinSize);
    }

    // What a screen reader reads and sets: the range, the step, and a value that moves the
    // threshold as a drag does, rounded to a step and kept in range.
    function test_sliderValueFromOutside_data() {
        return [
            {
                tag: "a step",
                set: 800,
                expected: 800
            },
            {
                tag: "between steps",
                set: 830,
                expected: 850
            },
            {
                tag: "near the current value",
                set: 110,
                expected: 100
            },
            {
                tag: "above the range",
                set: 5000,
                expected: 2000
            }
        ];
    }

    function test_sliderValueFromOutside(data) {
        const [fixture, view] = makeView();
        const slider = findChild(view, "thresholdSlider");
        compare(slider.minimumValue, 50);
        compare(slider.maximumValue, 2000);
        compare(slider.stepSize, 50);
        slider.value = data.set;
        compare(view.vm.minSizeMB, data.expected);
        compare(slider.value, data.expected);
        // The model's own changes still move the handle.
        view.vm.minSizeMB = 300;
        compare(slider.value, 300);
    }

    function test_warningsShowCollapsedUntilOpened() {
        const [fixture, view] = makeView();
        fixture.failFoldersNamed("Projects");
        const list = scanAndWait(view);
        compare(list.count, 5);
        const cards = findChild(view, "cards");
        verify(cards.visible);
        const header = findChild(cards, "warningsHeader");
        compare(findChild(findChild(cards, "warningsCount"), "countLabel").text, "1");
        compare(findChild(cards, "warningsBody").implicitHeight, 0);
        mouseClick(header, header.width - 60, header.height / 2);
        const lines = TestUtils.findAll(cards, "warningLine");
        compare(lines.length, 1);
        compare(lines[0].text, "skip Projects: Permission denied");
        verify(findChild(cards, "errorsLoader").item === null);
    }

    // The notices come in from the top edge while they fade in, and leave the same way
    // with their cards still drawn, also when the next scan has emptied their lists.
    function test_noticesMoveFromTheTopAndFade() {
        const [fixture, view] = makeView();
        Motion.enabled = true;
        const cards = findChild(view, "cards");
        const column = findChild(cards, "cardColumn");
        let samples = [];
        cards.shownChanged.connect(() => samples.push({
                    y: column.y,
                    opacity: column.opacity,
                    height: cards.height
                }));
        const between = () => samples.some(sample => sample.y < 0 && sample.y > -column.implicitHeight && sample.opacity > 0 && sample.opacity < 1 && sample.height > 0 && sample.height < column.implicitHeight);

        fixture.failFoldersNamed("Projects");
        scanAndWait(view);
        tryVerify(() => cards.shown === 1, 2000);
        verify(between(), JSON.stringify(samples));
        compare(column.y, 0);
        compare(column.opacity, 1);
        tryCompare(cards, "height", column.implicitHeight);

        samples = [];
        fixture.holdWalks();
        mouseClick(findChild(view, "scanButton"));
        compare(view.vm.warnings.length, 0);
        // Still there, with its card, while it goes.
        verify(cards.visible);
        verify(findChild(cards, "warningsLoader").item !== null);
        tryVerify(() => !cards.visible, 2000);
        verify(between(), JSON.stringify(samples));
        verify(samples[samples.length - 1].opacity === 0);
        fixture.releaseWalks();
        tryVerify(() => !view.vm.isScanning, 10000);
    }

    function test_storeBuildAsksForAFolderFirst() {
        const [fixture, view] = makeView({
            storeBuild: true
        });
        mouseClick(findChild(view, "scanButton"));
        compare(fixture.panelRequests, 1);
        verify(!view.vm.isScanning);
        fixture.answerPanel("Downloads");
        tryVerify(() => findChild(view, "fileList") !== null && !view.vm.isScanning, 10000);
        compare(findChild(view, "fileList").count, 1);
        mouseClick(findChild(view, "scanButton"));
        tryVerify(() => findChild(view, "fileList") !== null && !view.vm.isScanning, 10000);
        compare(fixture.panelRequests, 1);
    }

    function test_theFolderPanelOpensAndDeclines() {
        const [fixture, view] = makeView({
            realPanel: true
        });
        const dialog = findChild(view, "folderDialog");
        mouseClick(findChild(view, "chooseFolderButton"));
        verify(view.vm.folderPanel.isPending);
        tryVerify(() => dialog.visible);
        compare(dialog.title, qsTrId("largeFiles.panel.message"));
        compare(dialog.acceptLabel, qsTrId("largeFiles.panel.prompt"));
        compare(String(dialog.currentFolder), "file://" + fixture.path(""));
        dialog.reject();
        tryVerify(() => !view.vm.folderPanel.isPending);
        verify(!view.vm.isScanning);
        verify(findChild(view, "emptyState") !== null);
    }
}
