import QtQuick
import QtQuick.Controls.Basic
import QtTest
import Brimvale.UI
import Brimvale.UITest

TestCase {
    id: testCase

    name: "MainWindow"
    when: windowShown

    WindowFixture {
        id: fixture
    }

    function makeWindow() {
        const component = Qt.createComponent("qrc:/qt/qml/Brimvale/UI/window/Main.qml");
        compare(component.status, Component.Ready, component.errorString());
        const window = createTemporaryObject(component, testCase, {
            controller: fixture.controller,
            helpCommands: fixture.helpCommands,
            visible: true
        });
        verify(window !== null);
        waitForRendering(window.contentItem);
        return window;
    }

    function menuItemTexts(menu) {
        const texts = [];
        for (let i = 0; i < menu.count; ++i)
            texts.push(menu.itemAt(i).text);
        return texts;
    }

    function test_minimumSizeLeavesTheRootViewAtLeast860By620() {
        const window = makeWindow();
        const menuBar = findChild(window, "menuBar");
        compare(window.minimumWidth, 860);
        compare(window.minimumHeight, 620 + menuBar.height);
        const root = findChild(window, "rootView");
        compare(root.width, window.width);
        verify(root.height >= 620);
    }

    function test_menus() {
        const window = makeWindow();
        const menuBar = findChild(window, "menuBar");
        compare(menuBar.count, 2);
        const fileMenu = menuBar.menuAt(0);
        const helpMenu = menuBar.menuAt(1);
        compare(fileMenu.title, qsTrId("menu.file"));
        compare(menuItemTexts(fileMenu), [qsTrId("menu.quit")]);
        compare(helpMenu.title, qsTrId("menu.help"));
        compare(menuItemTexts(helpMenu), [qsTrId("help.userGuide"), qsTrId("help.privacyPolicy")]);
        // Quit shows its shortcut beside it; the help items have none.
        fileMenu.open();
        tryVerify(() => fileMenu.opened);
        const quit = fileMenu.itemAt(0);
        tryVerify(() => findChild(quit, "menuShortcut").visible);
        compare(findChild(quit, "menuShortcut").text, "Ctrl+Q");
        compare(quit.Accessible.description, "Ctrl+Q");
        fileMenu.close();
        compare(helpMenu.itemAt(0).shortcutText, "");
    }

    function test_stockControlsAreDark() {
        const window = makeWindow();
        const menuBar = findChild(window, "menuBar");
        compare(window.palette.window, DS.darkBg1);
        compare(menuBar.palette.buttonText, DS.darkText);
        compare(menuBar.itemAt(0).palette.buttonText, DS.darkText);
        compare(menuBar.menuAt(1).palette.windowText, DS.darkText);
    }

    function test_helpItemsOpenTheirPagesAndLeaveTheStateAlone() {
        const window = makeWindow();
        const helpMenu = findChild(window, "menuBar").menuAt(1);
        fixture.controller.select("developer");
        helpMenu.itemAt(0).triggered();
        helpMenu.itemAt(1).triggered();
        compare(fixture.openedUrls.length, 2);
        verify(fixture.openedUrls[0].endsWith("/ambrettoweave/help.html"));
        verify(fixture.openedUrls[1].endsWith("/ambrettoweave/privacy.html"));
        compare(fixture.controller.selection, "developer");
        fixture.controller.openClean();
    }

    function test_helpMenuOpensFromTheBar() {
        const window = makeWindow();
        const menuBar = findChild(window, "menuBar");
        const helpMenu = menuBar.menuAt(1);
        mouseClick(menuBar.itemAt(1));
        tryCompare(helpMenu, "opened", true);
        compare(helpMenu.count, 2);
        helpMenu.close();
        tryCompare(helpMenu, "visible", false);
    }
}
