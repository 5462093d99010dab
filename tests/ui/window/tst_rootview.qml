import QtQuick
import QtTest
import Brimvale.UI
import Brimvale.UITest

TestCase {
    id: testCase

    visible: true
    name: "RootView"
    width: 900
    height: 660
    when: windowShown

    Component {
        id: fixtureComponent

        WindowFixture {}
    }

    Component {
        id: rootComponent

        RootView {
            width: testCase.width
            height: testCase.height
        }
    }

    property var shownRoot: null

    // The view goes before the fixture that owns its controller.
    function makeRoot(showsAdmin) {
        const fixture = createTemporaryObject(fixtureComponent, testCase, {
            showsAdmin: showsAdmin
        });
        const root = rootComponent.createObject(testCase, {
            controller: fixture.controller
        });
        verify(root !== null);
        shownRoot = root;
        waitForRendering(root);
        return root;
    }

    function cleanup() {
        if (shownRoot) {
            shownRoot.destroy();
            shownRoot = null;
        }
    }

    function pill(root, section) {
        return findChild(root, "pill_" + section);
    }

    function init() {
        Motion.enabled = false;
    }

    function test_pillsPerFlavour_data() {
        return [
            {
                tag: "direct",
                showsAdmin: true,
                sections: ["clean", "largeFiles", "developer", "admin"]
            },
            {
                tag: "store",
                showsAdmin: false,
                sections: ["clean", "largeFiles", "developer"]
            }
        ];
    }

    function test_pillsPerFlavour(data) {
        const root = makeRoot(data.showsAdmin);
        const all = ["clean", "largeFiles", "developer", "admin"];
        let lastX = -1;
        for (const section of all) {
            const item = pill(root, section);
            const offered = data.sections.indexOf(section) >= 0;
            compare(item !== null, offered, section);
            if (offered) {
                verify(item.mapToItem(root, 0, 0).x > lastX, "bar order");
                lastX = item.mapToItem(root, 0, 0).x;
            }
        }
    }

    function test_clickingThroughThePills() {
        const root = makeRoot(true);
        const loader = findChild(root, "screenLoader");
        const controller = root.controller;
        const expected = {
            clean: controller.cleanVM,
            largeFiles: controller.largeFilesVM,
            developer: controller.developerVM,
            admin: controller.adminVM
        };
        compare(controller.selection, "clean");
        compare(loader.item.vm, controller.cleanVM);
        verify(pill(root, "clean").isSelected);

        for (const section of ["largeFiles", "developer", "admin", "clean"]) {
            mouseClick(pill(root, section));
            compare(controller.selection, section);
            compare(loader.item.vm, expected[section], section);
            for (const other of ["clean", "largeFiles", "developer", "admin"])
                compare(pill(root, other).isSelected, other === section, other);
        }
    }

    function test_pressingTheSelectedPillReloadsNothing() {
        const root = makeRoot(true);
        const loader = findChild(root, "screenLoader");
        const screen = loader.item;
        mouseClick(pill(root, "clean"));
        verify(loader.item === screen);
    }

    function test_screenStartsAfreshWhileItsModelLivesOn() {
        const root = makeRoot(true);
        const loader = findChild(root, "screenLoader");
        const first = loader.item;
        const model = first.vm;
        mouseClick(pill(root, "developer"));
        mouseClick(pill(root, "clean"));
        verify(loader.item !== first, "a new screen");
        verify(loader.item.vm === model, "the same model");
    }

    function test_developerScreenLeadsBackToClean() {
        const root = makeRoot(false);
        const loader = findChild(root, "screenLoader");
        mouseClick(pill(root, "developer"));
        compare(root.controller.selection, "developer");
        loader.item.openClean();
        compare(root.controller.selection, "clean");
        compare(loader.item.vm, root.controller.cleanVM);
        verify(pill(root, "clean").isSelected);
    }

    function test_badgeOpensAndClosesThePopover() {
        const root = makeRoot(true);
        const badge = findChild(root, "safetyBadge");
        const popover = findChild(root, "safetyPopover");
        verify(!popover.visible);

        mouseClick(badge);
        verify(root.showSafetyInfo);
        tryCompare(popover, "opened", true);
        // Below the badge, inside the window, 380 wide.
        const topLeft = popover.contentItem.mapToItem(root, 0, 0);
        verify(topLeft.y >= badge.mapToItem(root, 0, badge.height).y);
        compare(popover.contentItem.width, 380);
        verify(topLeft.x >= 0 && topLeft.x + 380 <= root.width);
        // The arrow points at the badge's centre.
        const badgeCentre = badge.mapToItem(root, badge.width / 2, 0).x;
        fuzzyCompare(topLeft.x + popover.arrowX, badgeCentre, 1);

        mouseClick(badge);
        verify(!root.showSafetyInfo);
        tryCompare(popover, "visible", false);

        mouseClick(badge);
        tryCompare(popover, "opened", true);
        keyClick(Qt.Key_Escape);
        tryCompare(popover, "visible", false);
        verify(!root.showSafetyInfo);

        mouseClick(badge);
        tryCompare(popover, "opened", true);
        mouseClick(root, 20, root.height - 20);
        tryCompare(popover, "visible", false);
        verify(!root.showSafetyInfo);
    }

    function test_tooltips() {
        Motion.enabled = true;
        const root = makeRoot(true);
        const largeFiles = pill(root, "largeFiles");
        mouseMove(largeFiles, largeFiles.width / 2, largeFiles.height / 2);
        const tip = findChild(largeFiles, "helpToolTip");
        tryCompare(tip, "visible", true);
        compare(tip.text, qsTrId("nav.help.largeFiles"));

        const badge = findChild(root, "safetyBadge");
        mouseMove(badge, badge.width / 2, badge.height / 2);
        const badgeTip = findChild(badge, "helpToolTip");
        tryCompare(badgeTip, "visible", true);
        compare(badgeTip.text, qsTrId("safety.popover.title"));
    }

    function test_layout() {
        const root = makeRoot(true);
        const bar = findChild(root, "tabBar");
        const group = findChild(root, "pillGroup");
        const clean = pill(root, "clean");
        const badge = findChild(root, "safetyBadge");
        compare(bar.y, 0);
        compare(bar.width, root.width);
        compare(group.mapToItem(root, 0, 0).x, 14);
        compare(clean.mapToItem(group, 0, 0).x, 4);
        compare(clean.mapToItem(group, 0, 0).y, 4);
        compare(badge.mapToItem(root, badge.width, 0).x, root.width - 14);
        compare(pill(root, "largeFiles").mapToItem(group, 0, 0).x, 4 + clean.width + 2);
        compare(clean.leftPadding, 14);
        compare(clean.topPadding, 7);
        compare(bar.height, Math.max(group.height, badge.height) + 16);
    }
}
