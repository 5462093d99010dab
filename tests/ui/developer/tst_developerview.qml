import QtQuick
import QtTest
import Brimvale.UI
import Brimvale.UITest
import "../TestUtils.js" as TestUtils

TestCase {
    id: testCase

    property var shownView: null

    readonly property string iOS17: "com.apple.CoreSimulator.SimRuntime.iOS-17-2"
    readonly property string runtimeA: "6A1B2C3D-0000-4000-8000-00000000000A"
    readonly property string runtimeB: "6A1B2C3D-0000-4000-8000-00000000000B"
    readonly property string staleX: "5E000000-0000-4000-8000-0000000000F1"
    readonly property string staleY: "5E000000-0000-4000-8000-0000000000F2"
    readonly property string staleZ: "5E000000-0000-4000-8000-0000000000F3"

    visible: true
    name: "DeveloperView"
    width: 900
    height: 900
    when: windowShown

    Component {
        id: fixtureComponent

        DeveloperFixture {}
    }

    Component {
        id: viewComponent

        DeveloperView {
            width: testCase.width
            height: testCase.height
        }
    }

    TextMetrics {
        id: metrics
    }

    SignalSpy {
        id: openCleanSpy

        signalName: "openClean"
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
        openCleanSpy.clear();
    }

    function init() {
        Motion.enabled = false;
    }

    function scanXcode(view) {
        mouseClick(findChild(view, "xcodeTile"));
        tryVerify(() => view.vm.scanPhase === "idle", 10000);
        waitForRendering(view);
    }

    function rows(view, name) {
        return TestUtils.findAll(findChild(view, "sectionList"), name).filter(row => row.visible);
    }

    function visibleDividers(item) {
        return TestUtils.findAll(item, "rowDivider").filter(divider => divider.visible).length;
    }

    function test_emptyScanningAndCancel() {
        const [fixture, view] = makeView();
        openCleanSpy.target = view;
        verify(findChild(view, "emptyState").visible);
        verify(!findChild(view, "scanningState").visible);
        verify(!findChild(view, "sectionList").visible);
        const xcode = findChild(view, "xcodeTile");
        const android = findChild(view, "androidTile");
        compare(xcode.trailingMark, "chevron");
        compare(android.trailingMark, "chevron");

        mouseClick(findChild(view, "openCleanButton"));
        compare(openCleanSpy.count, 1);

        fixture.addSimulator("iPhone 15", iOS17, false, 4, "");
        fixture.setToolDelay(10000);
        mouseClick(xcode);
        compare(view.vm.scanPhase, "scanningXcode");
        const scanning = findChild(view, "scanningState");
        verify(scanning.visible);
        compare(scanning.title, qsTrId("developer.scanning.xcode"));
        verify(xcode.isLoading && !android.isLoading);
        compare(xcode.trailingMark, "none");
        verify(findChild(xcode, "tileSpinner").visible);
        verify(xcode.disabled && android.disabled);
        // A disabled tile ignores clicks.
        mouseClick(android);
        compare(view.vm.scanPhase, "scanningXcode");

        const cancel = findChild(scanning, "scanningCancel");
        verify(cancel.visible);
        mouseClick(cancel);
        compare(view.vm.scanPhase, "idle");
        verify(findChild(view, "emptyState").visible);
        verify(!xcode.disabled);
    }

    function test_sectionsAndTheSimulatorDeletion() {
        const [fixture, view] = makeView();
        const good = fixture.addSimulator("Good Phone", iOS17, false, 64, "");
        const bad = fixture.addSimulator("Bad Phone", iOS17, true, 32, "");
        fixture.addSimulator("Third Phone", iOS17, false, 8, "");
        fixture.addRuntime(runtimeA, "com.apple.CoreSimulator.SimRuntime.iOS-16-0", "16.0", 1000, false);
        fixture.failCommand(["simctl", "delete", bad], 1, "Unable to delete: device is booted");
        scanXcode(view);

        verify(!findChild(view, "emptyState").visible);
        verify(findChild(view, "sectionList").visible);
        compare(findChild(view, "xcodeTile").trailingMark, "checkmark");
        compare(findChild(view, "androidTile").trailingMark, "chevron");
        verify(findChild(view, "section_runtimes") !== null);
        verify(findChild(view, "section_simulators") !== null);
        verify(findChild(view, "section_stale") === null);

        const simulatorSection = findChild(view, "section_simulators").item;
        compare(findChild(simulatorSection, "sectionTitle").text, qsTrId("developer.section.simulators").toUpperCase());
        // Three rows, dividers after the first two only.
        compare(rows(view, "simulatorRow").length, 3);
        compare(visibleDividers(simulatorSection), 2);
        compare(visibleDividers(findChild(view, "section_runtimes").item), 0);
        const booted = rows(view, "simulatorRow").find(row => row.sim.id === bad);
        compare(booted.Accessible.description, booted.sim.runtimeDisplay + ", " + bad);
        compare(findChild(booted, "stateText").text, qsTrId("developer.sim.booted"));
        compare(findChild(booted, "stateText").color, SystemColors.green);

        // Nothing selected: no remove button.
        const remove = findChild(simulatorSection, "removeButton");
        verify(!remove.visible);
        // A click on the row body and a click on the checkbox both select; reveal only reveals.
        const goodRow = rows(view, "simulatorRow").find(row => row.sim.id === good);
        mouseClick(findChild(goodRow, "revealButton"));
        compare(fixture.revealed, [fixture.path("Library/Developer/CoreSimulator/Devices/" + good)]);
        compare(view.vm.selectedSimulators.length, 0);
        mouseClick(goodRow);
        verify(goodRow.isSelected);
        verify(findChild(goodRow, "selectionTint").visible);
        verify(remove.visible);
        mouseClick(findChild(booted, "checkboxBox"));
        compare(view.vm.selectedSimulators.length, 2);
        compare(findChild(remove, "buttonText").text, L10n.format("developer.action.removeSelectedSize", [view.vm.selectedSimulatorSize]));
        compare(findChild(remove, "buttonFill").color, SystemColors.destructiveRed);

        // Deselecting the last one takes the button away again.
        mouseClick(goodRow);
        mouseClick(booted);
        verify(!remove.visible);
        mouseClick(goodRow);
        mouseClick(booted);

        mouseClick(remove);
        const alert = findChild(view, "simAlert");
        tryVerify(() => alert.opened);
        verify(view.showDeleteSimAlert);
        compare(findChild(alert, "alertMessage").text, L10n.plural("developer.alert.sim.message", [2]));
        // Cancel only closes.
        mouseClick(findChild(alert, "alertCancel"));
        tryVerify(() => !alert.visible);
        verify(!view.showDeleteSimAlert);
        compare(view.vm.selectedSimulators.length, 2);

        mouseClick(remove);
        tryVerify(() => alert.opened);
        mouseClick(findChild(alert, "alertConfirm"));
        tryVerify(() => !alert.visible);
        tryVerify(() => rows(view, "simulatorRow").length === 2, 5000);
        verify(!rows(view, "simulatorRow").some(row => row.sim.id === good));
        compare(view.vm.selectedSimulators.length, 0);

        const failed = findChild(view, "deleteFailedAlert");
        tryVerify(() => failed.opened);
        compare(findChild(failed, "alertMessage").text, "Bad Phone: Unable to delete: device is booted");
        mouseClick(findChild(failed, "alertOk"));
        tryVerify(() => !failed.visible);
        compare(view.vm.deleteErrors.length, 0);
    }

    function test_runtimeConfirmationCountsAndSizes() {
        const [fixture, view] = makeView();
        fixture.addRuntime(runtimeA, "com.apple.CoreSimulator.SimRuntime.iOS-16-0", "16.0", 1000, false);
        fixture.addRuntime(runtimeB, "com.apple.CoreSimulator.SimRuntime.iOS-15-5", "15.5", 2500, false);
        fixture.failCommand(["simctl", "runtime", "delete", runtimeA], 1, "first");
        fixture.failCommand(["simctl", "runtime", "delete", runtimeB], 1, "second");
        scanXcode(view);
        // Runtimes alone give the Xcode tile its checkmark.
        compare(findChild(view, "xcodeTile").trailingMark, "checkmark");
        const runtimeRows = rows(view, "runtimeRow");
        compare(runtimeRows.length, 2);
        mouseClick(runtimeRows[0]);
        mouseClick(runtimeRows[1]);
        // A selected runtime row shows it only in its checkbox.
        verify(!findChild(runtimeRows[0], "selectionTint").visible);
        const section = findChild(view, "section_runtimes").item;
        mouseClick(findChild(section, "removeButton"));
        const alert = findChild(view, "runtimeAlert");
        tryVerify(() => alert.opened);
        compare(findChild(alert, "alertMessage").text, L10n.plural("developer.alert.runtime.message", [2, "4 KB"]));
        mouseClick(findChild(alert, "alertConfirm"));

        // Both lines in one alert, one per line; dismissed, it stays away.
        const failed = findChild(view, "deleteFailedAlert");
        tryVerify(() => failed.opened, 5000);
        compare(findChild(failed, "alertMessage").text, "iOS 15.5: second\niOS 16.0: first");
        keyClick(Qt.Key_Escape);
        tryVerify(() => !failed.visible);
        compare(view.vm.deleteErrors.length, 0);
        wait(50);
        verify(!failed.visible);
        compare(rows(view, "runtimeRow").length, 2);
    }

    function test_staleRecords() {
        const [fixture, view] = makeView();
        fixture.addStaleRecord(staleX, "Alpha");
        fixture.addStaleRecord(staleY, "Beta");
        fixture.addStaleRecord(staleZ, "Gamma");
        scanXcode(view);
        // Stale records alone leave the Xcode tile without its checkmark.
        compare(findChild(view, "xcodeTile").trailingMark, "chevron");
        const section = findChild(view, "section_stale").item;
        const staleRows = TestUtils.findAll(section, "staleRow");
        compare(staleRows.length, 3);
        compare(TestUtils.findAll(section, "staleDivider").filter(d => d.visible).length, 2);
        const remove = findChild(section, "staleRemoveButton");
        verify(!remove.visible);

        mouseClick(findChild(staleRows[0], "staleName"));
        compare(view.vm.selectedStale, [staleX]);
        mouseClick(findChild(findChild(staleRows[0], "staleCheckbox"), "checkboxBox"));
        compare(view.vm.selectedStale.length, 0);
        mouseClick(findChild(section, "selectAllButton"));
        compare(view.vm.selectedStale.length, 3);
        verify(remove.visible);
        compare(findChild(remove, "buttonText").text, L10n.format("developer.stale.remove", [3]));

        mouseClick(remove);
        const alert = findChild(view, "staleAlert");
        tryVerify(() => alert.opened);
        compare(findChild(alert, "alertMessage").text, L10n.plural("developer.alert.stale.message", [3]));
        mouseClick(findChild(alert, "alertConfirm"));
        tryVerify(() => view.vm.staleRecords.length === 0, 5000);
        verify(findChild(view, "emptyState").visible);
        verify(!findChild(view, "deleteFailedAlert").visible);
    }

    function test_androidWhileXcodeResultsAreListed() {
        const [fixture, view] = makeView();
        fixture.addSimulator("iPhone 15", iOS17, false, 4, "");
        fixture.addAVD("Pixel_7", "android-34", 16);
        fixture.addAVD("Tablet", "android-33", 8);
        fixture.addStudio("Android Studio", 4);
        scanXcode(view);

        fixture.holdWalks();
        const android = findChild(view, "androidTile");
        mouseClick(android);
        compare(view.vm.scanPhase, "scanningAndroid");
        // The list stays; only the tile tells that a scan runs.
        verify(findChild(view, "sectionList").visible);
        verify(!findChild(view, "scanningState").visible);
        verify(android.isLoading && android.disabled && findChild(view, "xcodeTile").disabled);
        fixture.releaseWalks();
        tryVerify(() => view.vm.scanPhase === "idle", 10000);
        waitForRendering(view);
        compare(android.trailingMark, "checkmark");

        // The Android Studio card is only a list: no button, a click does nothing, reveal works.
        const studioSection = findChild(view, "section_studio").item;
        verify(!findChild(studioSection, "removeButton").visible);
        const studioRow = rows(view, "studioRow")[0];
        verify(!findChild(studioRow, "rowCheckbox").visible);
        mouseClick(studioRow);
        compare(view.vm.selectedAVDs.length, 0);
        mouseClick(findChild(studioRow, "revealButton"));
        compare(fixture.revealed, [fixture.path("Applications/Android Studio.app")]);

        fixture.failToTrash(".android/avd/Tablet.avd");
        const avdRows = rows(view, "avdRow");
        compare(avdRows.length, 2);
        mouseClick(avdRows[0]);
        mouseClick(avdRows[1]);
        mouseClick(findChild(findChild(view, "section_avds").item, "removeButton"));
        const alert = findChild(view, "avdAlert");
        tryVerify(() => alert.opened);
        compare(findChild(alert, "alertMessage").text, L10n.plural("developer.alert.avd.message", [2]));
        mouseClick(findChild(alert, "alertConfirm"));
        tryVerify(() => rows(view, "avdRow").length === 1);
        compare(rows(view, "avdRow")[0].avd.name, "Tablet");
        const failed = findChild(view, "deleteFailedAlert");
        tryVerify(() => failed.opened);
        compare(findChild(failed, "alertMessage").text, "Tablet.avd: Permission denied");
        mouseClick(findChild(failed, "alertOk"));
        tryVerify(() => !failed.visible);
    }

    // Whether the label's font gives every character the same advance.
    function isFixedPitch(label) {
        metrics.font = label.font;
        const widths = ["iiii", "MMMM", "1111", "8888", "...."].map(text => {
            metrics.text = text;
            return metrics.advanceWidth;
        });
        return widths.every(width => Math.abs(width - widths[0]) < 0.01);
    }

    // Every row's size is monospaced, so the sizes of a card's rows line up, and a
    // confirmation for one item names it in the singular.
    function test_sizesLineUpAndOneItemReadsAsOne() {
        const [fixture, view] = makeView();
        fixture.addSimulator("iPhone 15", iOS17, false, 4, "");
        fixture.addSimulator("iPad Pro (12.9-inch) (6th generation)", iOS17, true, 1100, "");
        fixture.addRuntime(runtimeA, "com.apple.CoreSimulator.SimRuntime.iOS-16-0", "16.0", 1000, false);
        fixture.addAVD("Pixel_7", "android-34", 16);
        fixture.addStudio("Android Studio", 4);
        scanXcode(view);
        mouseClick(findChild(view, "androidTile"));
        tryVerify(() => view.vm.scanPhase === "idle", 10000);
        waitForRendering(view);

        const kinds = ["simulatorRow", "runtimeRow", "avdRow", "studioRow"];
        for (const kind of kinds) {
            const found = rows(view, kind);
            verify(found.length > 0, kind);
            for (const row of found) {
                const size = findChild(row, "rowSize");
                verify(size.text.length > 0, kind);
                verify(isFixedPitch(size), kind + ": " + size.font.family);
            }
        }
        const simulators = rows(view, "simulatorRow");
        const right = row => {
            const size = findChild(row, "rowSize");
            return size.mapToItem(view, size.width, 0).x;
        };
        compare(right(simulators[0]), right(simulators[1]));

        mouseClick(rows(view, "avdRow")[0]);
        mouseClick(findChild(findChild(view, "section_avds").item, "removeButton"));
        const alert = findChild(view, "avdAlert");
        tryVerify(() => alert.opened);
        compare(findChild(alert, "alertMessage").text, "1 virtual device will be moved to the Trash with its settings files.");
        mouseClick(findChild(alert, "alertCancel"));
        tryVerify(() => !alert.visible);
    }

    // A deletion from the keyboard: the alert opens on Cancel, Delete is one Tab away, and
    // afterwards the focus stays in the list instead of falling back to the window.
    function test_aKeyboardDeletionKeepsTheFocusOnTheScreen() {
        const [fixture, view] = makeView();
        fixture.addAVD("Pixel_7", "android-34", 16);
        fixture.addAVD("Tablet", "android-33", 8);
        mouseClick(findChild(view, "androidTile"));
        tryVerify(() => view.vm.scanPhase === "idle", 10000);
        waitForRendering(view);
        // A screen reader tells the devices apart by their target and folder.
        compare(rows(view, "avdRow").map(row => row.Accessible.description), ["android-34, " + fixture.path(".android/avd/Pixel_7.avd"), "android-33, " + fixture.path(".android/avd/Tablet.avd")]);
        const box = findChild(rows(view, "avdRow")[0], "checkboxBox");
        box.forceActiveFocus(Qt.TabFocusReason);
        keyClick(Qt.Key_Space);
        compare(view.vm.selectedAVDs.length, 1);
        const remove = findChild(findChild(view, "section_avds").item, "removeButton");
        compare(remove.Accessible.name, L10n.format("common.actionIn", [remove.text, qsTrId("developer.section.avd")]));
        remove.forceActiveFocus(Qt.TabFocusReason);
        keyClick(Qt.Key_Space);
        const alert = findChild(view, "avdAlert");
        tryVerify(() => alert.opened);
        verify(findChild(alert, "alertCancel").activeFocus);
        keyClick(Qt.Key_Tab);
        verify(findChild(alert, "alertConfirm").activeFocus);
        keyClick(Qt.Key_Space);
        tryVerify(() => rows(view, "avdRow").length === 1);
        verify(!fixture.exists(".android/avd/Pixel_7.avd"));
        // Still on the screen, on a control that can be used.
        const onTheScreen = () => {
            const focused = view.Window.activeFocusItem;
            return focused && focused !== view.Window.contentItem && focused.enabled && focused.visible && TestUtils.isInside(focused, view);
        };
        tryVerify(onTheScreen);

        // A deletion that fails: the report's OK, pressed from the keyboard, leaves the focus
        // on the screen too.
        fixture.failToTrash(".android/avd/Tablet.avd");
        findChild(rows(view, "avdRow")[0], "checkboxBox").forceActiveFocus(Qt.TabFocusReason);
        keyClick(Qt.Key_Space);
        compare(view.vm.selectedAVDs.length, 1);
        remove.forceActiveFocus(Qt.TabFocusReason);
        keyClick(Qt.Key_Space);
        tryVerify(() => alert.opened);
        keyClick(Qt.Key_Tab);
        keyClick(Qt.Key_Space);
        const failed = findChild(view, "deleteFailedAlert");
        tryVerify(() => failed.opened);
        verify(findChild(failed, "alertOk").activeFocus);
        keyClick(Qt.Key_Space);
        tryVerify(() => !failed.visible);
        tryVerify(onTheScreen);
    }

    function test_storeBuildAsksForAFolder() {
        const [fixture, view] = makeView({
            storeBuild: true
        });
        fixture.addSimulator("iPhone 15", iOS17, false, 4, "");
        mouseClick(findChild(view, "xcodeTile"));
        compare(fixture.panelRequests, 1);
        compare(view.vm.scanPhase, "idle");
        fixture.declinePanel();
        verify(findChild(view, "emptyState").visible);
        mouseClick(findChild(view, "xcodeTile"));
        compare(fixture.panelRequests, 2);
        fixture.answerPanel("Library/Developer");
        tryVerify(() => view.vm.scanPhase === "idle" && view.vm.simulators.length === 1, 10000);
        // No tools in this build: simulators are deleted by removing their folders.
        waitForRendering(view);
        mouseClick(rows(view, "simulatorRow")[0]);
        mouseClick(findChild(findChild(view, "section_simulators").item, "removeButton"));
        const alert = findChild(view, "simAlert");
        tryVerify(() => alert.opened);
        mouseClick(findChild(alert, "alertConfirm"));
        tryVerify(() => view.vm.simulators.length === 0, 5000);
        verify(findChild(view, "emptyState").visible);
    }

    function test_folderDialogFollowsThePanel() {
        const [fixture, view] = makeView({
            storeBuild: true,
            realPanel: true
        });
        mouseClick(findChild(view, "androidTile"));
        const dialog = findChild(view, "folderDialog");
        tryVerify(() => dialog.visible);
        compare(dialog.title, qsTrId("developer.panel.android.message"));
        compare(dialog.acceptLabel, qsTrId("developer.panel.android.prompt"));
        compare(dialog.currentFolder.toString(), "file://" + fixture.path(""));
        dialog.reject();
        tryVerify(() => !view.vm.folderPanel.isPending);
        compare(view.vm.scanPhase, "idle");
    }
}
