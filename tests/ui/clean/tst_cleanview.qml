import QtQuick
import QtTest
import Brimvale.UI
import Brimvale.UITest
import "../TestUtils.js" as TestUtils

TestCase {
    id: testCase

    property var shownView: null

    visible: true
    name: "CleanView"
    width: 900
    height: 700
    when: windowShown

    Component {
        id: fixtureComponent

        CleanFixture {}
    }

    Component {
        id: rowComponent

        CategoryRow {}
    }

    Component {
        id: viewComponent

        CleanView {
            width: testCase.width
            height: testCase.height
        }
    }

    // The view goes before the fixture that owns its model.
    function makeView(properties, categories) {
        const fixture = createTemporaryObject(fixtureComponent, testCase, properties || {});
        fixture.enableOnly(categories || ["cache", "logs", "trash", "xcode.archives"]);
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

    function rowOf(view, id) {
        return TestUtils.findAll(view, "categoryRow").find(row => row.info.id === id) || null;
    }

    function scanAndWait(view) {
        mouseClick(findChild(view, "scanButton"));
        tryVerify(() => view.vm.phase === "scanDone", 10000);
        waitForRendering(view);
    }

    function openSheet(view, id) {
        mouseClick(rowOf(view, id), 200, 10);
        const popup = findChild(view, "detailPopup");
        tryVerify(() => popup.opened);
        const sheet = findChild(popup.contentItem, "detailSheet");
        verify(sheet !== null);
        waitForRendering(sheet);
        return [popup, sheet];
    }

    function findingRowOf(sheet, name) {
        return TestUtils.findAll(sheet, "findingRow").find(row => row.finding.name === name) || null;
    }

    function test_idleShowsTheReadyLineAndTheRows() {
        const [fixture, view] = makeView();
        compare(findChild(view, "readyLine").title, qsTrId("clean.hero.ready.title"));
        const scan = findChild(view, "scanButton");
        verify(scan.enabled);
        compare(rowOf(view, "cache").rowState.sizeText, "\u2014");
        compare(rowOf(view, "xcode.deviceSupport").opacity, 0.55);
        // Before a scan a click on a row flips its checkbox.
        mouseClick(rowOf(view, "cache"), 200, 10);
        verify(!fixture.vm.isEnabledId("cache"));
        mouseClick(findChild(rowOf(view, "cache"), "checkboxBox"));
        verify(fixture.vm.isEnabledId("cache"));
        fixture.enableOnly([]);
        verify(!scan.enabled);
        compare(findChild(scan, "buttonFill").color, DS.darkBg3);
        // Its help shows all the same.
        mouseMove(scan, 10, 10);
        const help = findChild(view, "scanHelp");
        tryVerify(() => help.visible);
        compare(help.text, qsTrId("clean.help.scan"));
    }

    function test_scanFillsTheRowsAndTheBar() {
        const [fixture, view] = makeView();
        // Before a scan the review button is hidden: out of the accessibility tree, and its
        // press action opens no empty sheet.
        const hiddenChevron = findChild(rowOf(view, "cache"), "rowChevron");
        verify(!hiddenChevron.visible);
        verify(hiddenChevron.Accessible.ignored);
        hiddenChevron.Accessible.pressAction();
        compare(view.detailCategory, "");
        scanAndWait(view);
        const vm = fixture.vm;
        const cache = rowOf(view, "cache");
        // Named after its row, so that twenty of them are told apart.
        verify(!findChild(cache, "rowChevron").Accessible.ignored);
        compare(findChild(cache, "rowChevron").Accessible.name, "Review " + cache.title);
        compare(findChild(rowOf(view, "logs"), "rowChevron").Accessible.name, "Review " + rowOf(view, "logs").title);
        compare(findChild(cache, "rowSize").text, vm.byteText(vm.resultBytes("cache")));
        compare(findChild(cache, "rowStatus").text, L10n.format("clean.card.found", [3]));
        verify(findChild(cache, "rowChevron").visible);
        compare(findChild(rowOf(view, "logs"), "rowStatus").text, L10n.format("clean.card.found", [2]));
        compare(findChild(view, "selectedBytes").text, vm.byteText(vm.selectedBytes));
        verify(!findChild(view, "ofFound").visible);
        compare(findChild(view, "categoryCount").text, L10n.format("clean.acrossCategories", [4]));
        verify(findChild(view, "cleanUpButton").enabled);
        const system = TestUtils.findAll(view, "groupSection").find(section => section.group === 0);
        compare(findChild(system, "groupBytes").text, vm.byteText(vm.groupBytes(0)));
        // A category that was scanned and then unchecked keeps its findings for review.
        mouseClick(findChild(rowOf(view, "logs"), "checkboxBox"));
        compare(findChild(rowOf(view, "logs"), "rowSize").text, "\u2014");
        verify(!findChild(view, "ofFound").visible);
        compare(findChild(view, "categoryCount").text, L10n.format("clean.acrossCategories", [3]));
    }

    function test_cancelWhileScanning() {
        const [fixture, view] = makeView();
        fixture.holdWalks();
        mouseClick(findChild(view, "scanButton"));
        tryVerify(() => view.vm.phase === "scanning", 10000);
        const cancel = findChild(view, "cancelButton");
        verify(cancel !== null);
        // Rows and the group buttons take no changes while the scan runs.
        mouseClick(findChild(rowOf(view, "cache"), "checkboxBox"));
        verify(fixture.vm.isEnabledId("cache"));
        mouseClick(cancel);
        compare(view.vm.phase, "idle");
        fixture.releaseWalks();
        wait(100);
        compare(view.vm.phase, "idle");
        verify(findChild(view, "scanButton") !== null);
    }

    function test_theDetailSheetNarrowsTheSelection() {
        const [fixture, view] = makeView();
        scanAndWait(view);
        const vm = fixture.vm;
        const total = vm.totalBytes;
        const [popup, sheet] = openSheet(view, "cache");
        compare(findChild(sheet, "sheetTitle").text, qsTrId("category.cache.name"));
        verify(!findChild(sheet, "sheetRisk").visible);
        verify(!findChild(sheet, "consequenceBox").visible);
        compare(findChild(sheet, "sheetPlace").text, "~/Library/Caches");
        compare(findChild(sheet, "selectLabel").text, qsTrId("clean.detail.selectNone"));

        // A click on the row body excludes the finding; the figures follow at once.
        const pip = findingRowOf(sheet, "pip");
        mouseClick(pip, pip.width / 2, 10);
        verify(!pip.included);
        compare(findChild(pip, "findingMain").opacity, 0.45);
        compare(findChild(sheet, "selectLabel").text, qsTrId("clean.detail.selectAll"));
        compare(findChild(sheet, "sheetFooterSummary").text, L10n.format("clean.detail.footer", [2, 3, vm.byteText(vm.selectedBytesIn("cache"))]));
        verify(vm.selectedBytes < total);

        // Opening a folder lists its children; a child's checkbox excludes it alone.
        const browser = findingRowOf(sheet, "com.example.browser");
        mouseClick(findChild(browser, "expandButton"));
        verify(browser.isOpen);
        tryVerify(() => TestUtils.findAll(browser, "childRow").length === 2, 10000);
        const child = TestUtils.findAll(browser, "childRow").find(row => row.modelData.name === "Code Cache");
        mouseClick(findChild(child, "checkboxBox"));
        verify(child.excluded);
        verify(browser.included);
        mouseClick(findChild(browser, "revealButton"));
        compare(fixture.revealed, [fixture.path("Library/Caches/com.example.browser")]);
        verify(browser.included);

        // Select all brings back findings and children alike.
        mouseClick(findChild(sheet, "selectButton"));
        verify(pip.included);
        verify(!child.excluded);
        compare(vm.selectedBytes, total);
        mouseClick(findChild(sheet, "selectButton"));
        compare(vm.includedCount("cache"), 0);

        mouseClick(findChild(sheet, "doneButton"));
        tryVerify(() => !popup.visible);
        tryCompare(view, "detailCategory", "");
        compare(findChild(rowOf(view, "cache"), "rowStatus").text, L10n.format("clean.row.partial", [0, 3]));
    }

    function test_theCloseButtonKeepsTheSelection() {
        const [fixture, view] = makeView();
        scanAndWait(view);
        const [popup, sheet] = openSheet(view, "xcode.archives");
        verify(findChild(sheet, "sheetRisk").visible);
        verify(findChild(sheet, "consequenceBox").visible);
        compare(findChild(sheet, "consequenceText").text, qsTrId("category.xcode.archives.consequence"));
        mouseClick(findChild(sheet, "sheetClose"));
        tryVerify(() => !popup.visible);
        compare(fixture.vm.includedCount("xcode.archives"), 1);
    }

    function test_confirmingCleansAndScanAgainResets() {
        const [fixture, view] = makeView();
        scanAndWait(view);
        const vm = fixture.vm;
        const bytes = vm.byteText(vm.selectedBytes);
        const alert = findChild(view, "cleanAlert");

        mouseClick(findChild(view, "cleanUpButton"));
        tryVerify(() => alert.opened);
        compare(findChild(alert, "alertMessage").text, L10n.format("clean.alert.message", [bytes]));
        mouseClick(findChild(alert, "alertCancel"));
        tryVerify(() => !alert.visible);
        compare(vm.phase, "scanDone");
        verify(fixture.exists("Library/Caches/pip"));

        fixture.queueAvailable([null]);
        mouseClick(findChild(view, "cleanUpButton"));
        tryVerify(() => alert.opened);
        mouseClick(findChild(alert, "alertConfirm"));
        tryVerify(() => vm.phase === "cleanDone", 10000);
        verify(!fixture.exists("Library/Caches/pip"));
        verify(!fixture.exists("Library/Developer/Xcode/Archives/2024-05-01"));
        const done = findChild(view, "doneLine");
        compare(done.title, qsTrId("clean.done.title"));
        compare(done.subtitle, L10n.format("clean.done.reclaimedAndTrashed", [vm.byteText(vm.freedBytes), vm.byteText(vm.trashedBytes)]));
        compare(rowOf(view, "cache").rowState.sizeText, "\u2014");

        mouseClick(findChild(view, "scanAgainButton"));
        compare(vm.phase, "idle");
        verify(findChild(view, "scanButton") !== null);
    }

    // A run with error lines does not report success: the done line counts the items that
    // stayed, in orange, and keeps the figures; the errors card is reachable with Tab.
    function test_theDoneLineOfARunWithErrors_data() {
        return [
            {
                tag: "nothing failed",
                failing: [],
                title: qsTrId("clean.done.title"),
                symbol: "checkmark"
            },
            {
                tag: "one item failed",
                failing: ["Library/Logs/com.example.sync"],
                title: "Clean-up finished: 1 item could not be removed",
                symbol: "exclamationmark.triangle.fill"
            },
            {
                tag: "every item failed",
                failing: [".local/share/Trash/files/old-draft.txt"],
                categories: ["trash"],
                title: "Clean-up finished: 1 item could not be removed",
                symbol: "exclamationmark.triangle.fill"
            }
        ];
    }

    function test_theDoneLineOfARunWithErrors(data) {
        const [fixture, view] = makeView({}, data.categories);
        for (const path of data.failing)
            fixture.failRemoving(path);
        scanAndWait(view);
        const vm = fixture.vm;
        fixture.queueAvailable([null]);
        vm.clean();
        tryVerify(() => vm.phase === "cleanDone", 10000);
        compare(vm.cleanErrors.length, data.failing.length);
        const done = findChild(view, "doneLine");
        compare(done.title, data.title);
        compare(findChild(done, "statusSymbol").name, data.symbol);
        compare(done.tint, data.failing.length > 0 ? SystemColors.orange : DS.accentGreen);
        verify(done.subtitle.indexOf(vm.byteText(vm.freedBytes)) === 0);
        for (const path of data.failing)
            verify(fixture.exists(path));

        const card = findChild(view, "errorsCard");
        compare(card !== null, data.failing.length > 0);
        if (card === null)
            return;
        compare(card.Accessible.role, Accessible.List);
        verify(card.activeFocusOnTab);
        const lines = TestUtils.findAll(card, "errorLine");
        compare(lines.length, data.failing.length);
        for (const line of lines) {
            compare(line.Accessible.role, Accessible.ListItem);
            compare(line.Accessible.name, line.text);
        }
        // Tab from the bar's button reaches the card and scrolls it into view.
        findChild(view, "scanAgainButton").forceActiveFocus(Qt.TabFocusReason);
        for (let i = 0; i < 40 && !card.activeFocus; ++i)
            keyClick(Qt.Key_Tab);
        verify(card.activeFocus);
        const area = findChild(view, "scrollArea");
        const top = card.mapToItem(area, 0, 0).y;
        verify(top >= 0 && top + card.height <= area.height + 1);
    }

    // Keys that no control takes scroll the screen, so what lies below the last control
    // can be read from the keyboard.
    function test_scrollingKeys_data() {
        const page = area => Math.max(40, area.height - 40);
        const last = area => area.contentHeight - area.height;
        return [
            {
                tag: "End",
                keys: [Qt.Key_End],
                expected: last
            },
            {
                tag: "Home after End",
                keys: [Qt.Key_End, Qt.Key_Home],
                expected: area => 0
            },
            {
                tag: "Page Down",
                keys: [Qt.Key_PageDown],
                expected: area => Math.min(page(area), last(area))
            },
            {
                tag: "Page Up after End",
                keys: [Qt.Key_End, Qt.Key_PageUp],
                expected: area => Math.max(0, last(area) - page(area))
            },
            {
                tag: "Down twice",
                keys: [Qt.Key_Down, Qt.Key_Down],
                expected: area => Math.min(80, last(area))
            },
            {
                tag: "Up stops at the top",
                keys: [Qt.Key_Down, Qt.Key_Up, Qt.Key_Up],
                expected: area => 0
            },
            {
                tag: "Page Down stops at the end",
                keys: [Qt.Key_PageDown, Qt.Key_PageDown, Qt.Key_PageDown, Qt.Key_PageDown, Qt.Key_PageDown, Qt.Key_PageDown],
                expected: last
            },
            {
                tag: "Ctrl+End is not taken",
                keys: [Qt.Key_End],
                modifiers: Qt.ControlModifier,
                expected: area => 0
            }
        ];
    }

    function test_scrollingKeys(data) {
        const [fixture, view] = makeView({}, ["cache", "logs", "trash", "dsstore", "xcode.derivedData", "xcode.archives", "npm.cacache", "projects.buildFolders"]);
        const area = findChild(view, "scrollArea");
        verify(area.contentHeight > area.height);
        // The bar's button or a row's checkbox: the screen scrolls either way.
        for (const control of [findChild(view, "scanButton"), findChild(rowOf(view, "cache"), "rowCheckbox")]) {
            area.contentY = 0;
            control.forceActiveFocus(Qt.TabFocusReason);
            verify(control.activeFocus);
            for (const key of data.keys)
                keyClick(key, data.modifiers || Qt.NoModifier);
            compare(area.contentY, data.expected(area), control.objectName);
        }
    }

    // Each change of phase hands the focus to the bar's next button, never back to the top
    // of the window, and keeps the ring of a keyboard user.
    function test_theFocusStaysInTheBar() {
        const [fixture, view] = makeView();
        const vm = fixture.vm;
        const scan = findChild(view, "scanButton");
        scan.forceActiveFocus();
        // Reached from the keyboard.
        keyClick(Qt.Key_Tab, Qt.ShiftModifier);
        keyClick(Qt.Key_Tab);
        verify(scan.activeFocus);
        fixture.holdWalks();
        keyClick(Qt.Key_Space);
        tryVerify(() => vm.phase === "scanning", 10000);
        tryVerify(() => view.Window.activeFocusItem && view.Window.activeFocusItem.objectName === "cancelButton");
        fixture.releaseWalks();
        tryVerify(() => vm.phase === "scanDone", 10000);
        tryVerify(() => view.Window.activeFocusItem && view.Window.activeFocusItem.objectName === "cleanUpButton");
        const cleanUp = view.Window.activeFocusItem;
        verify(findChild(cleanUp, "focusRing").visible);

        // The confirmation hands it back to Clean Up; the end of the clean to Scan Again.
        keyClick(Qt.Key_Space);
        const alert = findChild(view, "cleanAlert");
        tryVerify(() => alert.opened);
        verify(findChild(alert, "alertCancel").activeFocus);
        fixture.queueAvailable([null]);
        keyClick(Qt.Key_Tab);
        keyClick(Qt.Key_Space);
        tryVerify(() => vm.phase === "cleanDone", 10000);
        tryVerify(() => view.Window.activeFocusItem && view.Window.activeFocusItem.objectName === "scanAgainButton");

        // Scan Again leaves the Scan button focused.
        keyClick(Qt.Key_Space);
        compare(vm.phase, "idle");
        tryVerify(() => view.Window.activeFocusItem && view.Window.activeFocusItem.objectName === "scanButton");
        verify(findChild(view.Window.activeFocusItem, "focusRing").visible);
    }

    function test_theFocusElsewhereOnTheScreenStays() {
        const [fixture, view] = makeView();
        const system = TestUtils.findAll(view, "groupSection").find(section => section.group === 0);
        const box = findChild(system, "collapseButton");
        box.forceActiveFocus(Qt.TabFocusReason);
        fixture.vm.scan();
        tryVerify(() => fixture.vm.phase === "scanDone", 10000);
        wait(50);
        verify(box.activeFocus);
    }

    // A status line cut at the row's width is read in full from the tooltip and the row's
    // description; one that fits is not repeated there.
    function test_aCutStatusLineIsReadInFull_data() {
        const cut = "Unavailable: simctl failed: executable not found in any of the tool folders searched";
        return [
            {
                tag: "cut",
                status: cut,
                cut: true
            },
            {
                tag: "fits",
                status: "Unavailable",
                cut: false
            }
        ];
    }

    function test_aCutStatusLineIsReadInFull(data) {
        const row = createTemporaryObject(rowComponent, testCase, {
            width: 640,
            info: {
                nameKey: "category.cache.name",
                tooltipKey: "category.cache.tooltip",
                iconName: "folder",
                risk: 0
            },
            rowState: {
                isOn: true,
                hasStatus: true,
                statusText: data.status,
                sizeText: "\u2014"
            }
        });
        waitForRendering(row);
        const help = qsTrId("category.cache.tooltip");
        compare(findChild(row, "rowStatus").truncated, data.cut);
        compare(row.Accessible.description, data.cut ? help + "\n" + data.status : help);
        compare(findChild(row, "rowHelp").text, row.Accessible.description);
    }

    function test_warningsAreScrolledIntoView() {
        const [fixture, view] = makeView({}, ["cache", "logs", "trash", "dsstore", "xcode.derivedData", "xcode.archives", "npm.cacache", "projects.buildFolders"]);
        fixture.failTrashListing();
        const area = findChild(view, "scrollArea");
        verify(area.contentHeight > area.height);
        compare(area.contentY, 0);
        scanAndWait(view);
        const notices = findChild(view, "cleanWarnings");
        verify(notices.visible);
        verify(findChild(view, "trashPermissionCard").visible);
        verify(findChild(view, "warningsLoader").item !== null);
        tryVerify(() => area.contentY > 0, 2000);
        compare(area.contentY, Math.min(notices.y, area.contentHeight - area.height));

        mouseClick(findChild(view, "fdaOpenSettings"));
        compare(fixture.openedUrls, ["x-apple.systempreferences:com.apple.preference.security?Privacy_AllFiles"]);
    }

    function test_aScanWithoutWarningsDoesNotScroll() {
        const [fixture, view] = makeView({}, ["cache", "logs", "trash", "dsstore", "xcode.derivedData", "xcode.archives"]);
        const area = findChild(view, "scrollArea");
        scanAndWait(view);
        wait(300);
        compare(area.contentY, 0);
        verify(!findChild(view, "cleanWarnings").visible);
    }

    function test_groupsCollapseAndTheSafeButtonToggles() {
        const [fixture, view] = makeView();
        const system = TestUtils.findAll(view, "groupSection").find(section => section.group === 0);
        const card = findChild(system, "sectionCard");
        verify(card.visible);
        const header = findChild(system, "collapseButton");
        verify(header.Accessible.checkable);
        verify(header.Accessible.checked);
        compare(header.Accessible.description, qsTrId("clean.group.expanded"));
        mouseClick(header);
        verify(!card.visible);
        verify(!header.Accessible.checked);
        compare(header.Accessible.description, qsTrId("clean.group.collapsed"));
        compare(view.collapsed, [0]);
        mouseClick(header);
        verify(card.visible);
        compare(findChild(system, "toggleSafeButton").Accessible.name, "Toggle Safe: " + L10n.groupTitle(0));

        // Cache, logs and trash on, ".DS_Store" off: one press enables all four, the next
        // disables them.
        mouseClick(findChild(system, "toggleSafeButton"));
        verify(fixture.vm.isEnabledId("dsstore"));
        mouseClick(findChild(system, "toggleSafeButton"));
        verify(!fixture.vm.isEnabledId("cache"));
        verify(!fixture.vm.isEnabledId("dsstore"));
        verify(fixture.vm.isEnabledId("xcode.archives"));
    }

    function test_theStoreBuildsFolderDialogOpensAndDeclines() {
        const [fixture, view] = makeView({
            storeBuild: true,
            realPanel: true
        });
        const dialog = findChild(view, "folderDialog");
        mouseClick(findChild(view, "scanButton"));
        verify(view.vm.folderPanel.isPending);
        tryVerify(() => dialog.visible);
        compare(dialog.title, qsTrId("clean.panel.message"));
        compare(dialog.acceptLabel, qsTrId("clean.panel.prompt"));
        dialog.reject();
        tryVerify(() => !view.vm.folderPanel.isPending);
        compare(view.vm.phase, "idle");
    }
}
