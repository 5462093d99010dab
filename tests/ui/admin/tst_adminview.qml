import QtQuick
import QtTest
import Brimvale.UI
import Brimvale.UITest
import "../TestUtils.js" as TestUtils

TestCase {
    id: testCase

    property var shownView: null

    visible: true
    name: "AdminView"
    width: 900
    height: 760
    when: windowShown

    Component {
        id: fixtureComponent

        AdminFixture {}
    }

    Component {
        id: viewComponent

        AdminView {
            width: testCase.width
            height: testCase.height
        }
    }

    function makeView() {
        const fixture = createTemporaryObject(fixtureComponent, testCase);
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

    function listed(fixture, view) {
        fixture.queueSampleListing();
        mouseClick(findChild(view, "scanButton"));
        tryVerify(() => !view.vm.isRunning && findChild(view, "cachesSection").visible, 5000);
        waitForRendering(view);
        return TestUtils.findAll(view, "entryRow");
    }

    function test_beforeTheFirstListing() {
        const [fixture, view] = makeView();
        verify(findChild(view, "emptyState").visible);
        verify(!findChild(view, "cachesSection").visible);
        verify(findChild(view, "maintenanceSection").visible);
        verify(!findChild(view, "errorsCard").visible);
        verify(findChild(view, "scanButton").enabled);
        verify(!findChild(view, "runningIndicator").visible);
    }

    // A scan started from the keyboard gives the focus back to Scan when it ends.
    function test_theScanButtonHasTheFocusAgainAfterItsRun() {
        const [fixture, view] = makeView();
        fixture.holdRuns();
        fixture.queueSampleListing();
        const scan = findChild(view, "scanButton");
        scan.forceActiveFocus();
        // Reached from the keyboard.
        keyClick(Qt.Key_Tab, Qt.ShiftModifier);
        keyClick(Qt.Key_Tab);
        verify(scan.activeFocus);
        keyClick(Qt.Key_Space);
        verify(view.vm.isRunning);
        verify(!scan.activeFocus);
        fixture.releaseRuns();
        tryVerify(() => !view.vm.isRunning, 5000);
        tryVerify(() => scan.activeFocus);
    }

    function test_listSelectAndRemove() {
        const [fixture, view] = makeView();
        fixture.holdRuns();
        fixture.queueSampleListing();
        mouseClick(findChild(view, "scanButton"));
        // During the first listing only the maintenance section shows, and nothing can start.
        verify(findChild(view, "runningIndicator").visible);
        verify(!findChild(view, "scanButton").enabled);
        verify(!findChild(view, "emptyState").visible);
        verify(!findChild(view, "cachesSection").visible);
        // A command's card keeps the focus while a run goes on, but starts nothing.
        mouseClick(findChild(view, "maintenance_flushDNS"));
        verify(!findChild(view, "maintenanceAlert").opened);
        fixture.releaseRuns();
        tryVerify(() => findChild(view, "cachesSection").visible, 5000);
        // Clicks go where the rows are drawn.
        waitForRendering(view);
        compare(fixture.commands, ["du -0sk '/Library/Caches'/* 2>/dev/null; du -0sk '/Library/Logs'/* 2>/dev/null"]);

        const rows = TestUtils.findAll(view, "entryRow");
        compare(rows.length, 7);
        // Every row is followed by a divider, the last one too.
        compare(TestUtils.findAll(view, "entryDivider").length, 7);
        compare(rows[0].name, "com.apple.iconservices.store");
        compare(rows[0].path, "/Library/Caches");
        compare(rows[0].size, "2.47 GB");
        const total = findChild(view, "totalSize");
        compare(total.text, "4.6 GB");
        compare(total.color, SystemColors.orange);

        const remove = findChild(view, "removeButton");
        verify(!remove.enabled);
        mouseClick(rows[0]);
        mouseClick(findChild(rows[3], "checkboxBox"));
        verify(rows[0].isSelected);
        verify(remove.enabled);
        compare(findChild(remove, "buttonFill").color, SystemColors.destructiveRed);
        compare(findChild(view, "selectedSummary").text, L10n.format("admin.selected", [2, 7, view.vm.formattedSelectedBytes]));

        const second = rows[3].path + "/" + rows[3].name;
        mouseClick(remove);
        const alert = findChild(view, "removeAlert");
        tryVerify(() => alert.opened);
        compare(findChild(alert, "alertMessage").text, L10n.format("admin.alert.remove.message", [2, view.vm.formattedSelectedBytes]));
        mouseClick(findChild(alert, "alertConfirm"));
        tryVerify(() => !view.vm.isRunning && fixture.finishedRuns === 2, 5000);
        compare(fixture.commands[1], "rm -rf '/Library/Caches/com.apple.iconservices.store' '" + second + "'");
        compare(TestUtils.findAll(view, "entryRow").length, 5);
        compare(view.vm.selection.length, 0);
        verify(!remove.enabled);
    }

    // What the remove button looks like: its opacity, fill and text colour.
    function lookOf(remove) {
        return [remove.opacity, String(findChild(remove, "buttonFill").color), String(findChild(remove, "buttonText").color)].join(" ");
    }

    function test_removeIsDisabledWhileAnyScriptRuns() {
        const [fixture, view] = makeView();
        const rows = listed(fixture, view);
        const remove = findChild(view, "removeButton");
        const idleUnselected = lookOf(remove);
        compare(idleUnselected, [1, String(DS.darkBg3), String(DS.darkSecondary)].join(" "));
        mouseClick(rows[1]);
        verify(remove.enabled);
        const idleSelected = lookOf(remove);
        compare(idleSelected, [1, String(SystemColors.destructiveRed), String(SystemColors.white)].join(" "));
        fixture.holdRuns();
        mouseClick(findChild(view, "scanButton"));
        verify(!remove.enabled);
        // The list stays while the new listing runs, and the look follows the selection only.
        verify(findChild(view, "cachesSection").visible);
        compare(lookOf(remove), idleSelected);
        mouseClick(rows[1]);
        compare(view.vm.selection.length, 0);
        compare(lookOf(remove), idleUnselected);
        // A click while a command runs does not ask for the removal.
        mouseClick(rows[1]);
        mouseClick(remove);
        verify(!view.showRemoveAlert);
        fixture.releaseRuns();
        tryVerify(() => !view.vm.isRunning, 5000);
    }

    function test_maintenanceRunsOnlyWhenConfirmed() {
        const [fixture, view] = makeView();
        const alert = findChild(view, "maintenanceAlert");
        mouseClick(findChild(view, "maintenance_flushDNS"));
        tryVerify(() => alert.opened);
        compare(view.pendingMaintenance, "flushDNS");
        compare(findChild(alert, "alertMessage").text, qsTrId("admin.maintenance.note"));
        // A command with administrator rights: the alert opens on Cancel.
        verify(findChild(alert, "alertCancel").activeFocus);
        mouseClick(findChild(alert, "alertCancel"));
        tryVerify(() => !alert.visible);
        compare(view.pendingMaintenance, "");
        wait(50);
        compare(fixture.commands.length, 0);

        mouseClick(findChild(view, "maintenance_purgeMemory"));
        tryVerify(() => alert.opened);
        mouseClick(findChild(alert, "alertConfirm"));
        tryVerify(() => !alert.visible && fixture.finishedRuns === 1 && !view.vm.isRunning, 5000);
        compare(fixture.commands, ["purge"]);
        compare(view.pendingMaintenance, "");

        mouseClick(findChild(view, "maintenance_flushDNS"));
        tryVerify(() => alert.opened);
        mouseClick(findChild(alert, "alertConfirm"));
        tryVerify(() => fixture.finishedRuns === 2, 5000);
        compare(fixture.commands[1], "dscacheutil -flushcache; killall -HUP mDNSResponder");
    }

    function test_aFailureShowsItsMessageUntilTheNextRun() {
        const [fixture, view] = makeView();
        fixture.queueFailure("Error executing command as another user: Not authorized");
        mouseClick(findChild(view, "scanButton"));
        const card = findChild(view, "errorsCard");
        tryVerify(() => card.visible, 5000);
        const lines = TestUtils.findAll(card, "errorLine");
        compare(lines.length, 1);
        compare(lines[0].text, "Error executing command as another user: Not authorized");
        verify(findChild(view, "emptyState").visible);

        fixture.holdRuns();
        mouseClick(findChild(view, "scanButton"));
        verify(!card.visible);
        fixture.releaseRuns();
        tryVerify(() => !view.vm.isRunning, 5000);
    }

    function test_aDismissedPromptShowsNothing() {
        const [fixture, view] = makeView();
        fixture.queueCancel();
        mouseClick(findChild(view, "scanButton"));
        tryVerify(() => fixture.finishedRuns === 1 && !view.vm.isRunning, 5000);
        verify(!findChild(view, "errorsCard").visible);
        verify(findChild(view, "emptyState").visible);
        verify(!view.vm.hasScanned);
    }

    function test_revealKeepsTheSelection() {
        const [fixture, view] = makeView();
        const rows = listed(fixture, view);
        const third = rows[2].path + "/" + rows[2].name;
        mouseClick(findChild(rows[2], "rowReveal"));
        compare(fixture.revealed, [third]);
        compare(view.vm.selection.length, 0);
    }
}
