import QtQuick
import QtTest
import Brimvale.UI
import Brimvale.UITest

TestCase {
    id: testCase

    visible: true
    name: "FolderPanelDialog"
    width: 700
    height: 560
    when: windowShown

    FolderTreeFixture {
        id: tree
    }

    Component {
        id: panelComponent

        Item {
            property alias panel: panel
            property var answers: []

            anchors.fill: parent

            FolderPanelDialog {
                id: panel

                title: "Choose a folder"
                acceptLabel: "Scan Folder"
                onFolderAccepted: folder => parent.answers.push(String(folder))
                onDeclined: parent.answers.push("declined")
            }
        }
    }

    function initTestCase() {
        // Listed first: a panel that took the first entry would answer with it.
        tree.makeFolder("Applications");
        tree.makeFolder("Projects/site");
        tree.makeFolder("Work");
    }

    // The panel shown at `folder` (the home folder), once its three entries are listed.
    function openAt(folder) {
        const host = createTemporaryObject(panelComponent, testCase);
        host.panel.startFolder = folder;
        host.panel.show();
        tryVerify(() => host.panel.opened);
        tryVerify(() => entries(host.panel).length === 3);
        return host;
    }

    function entries(panel) {
        const found = [];
        const list = findChild(panel.contentItem, "panelList");
        for (let i = 0; i < list.contentItem.children.length; ++i) {
            const child = list.contentItem.children[i];
            if (child.objectName === "panelEntry")
                found.push(child);
        }
        return found.sort((a, b) => a.index - b.index);
    }

    function entryNamed(panel, name) {
        return entries(panel).find(entry => entry.fileName === name);
    }

    function test_acceptedWithoutAPickItAnswersTheFolderItShows_data() {
        return [
            {
                tag: "by Return",
                accept: host => keyClick(Qt.Key_Return)
            },
            {
                tag: "by its button",
                accept: host => mouseClick(findChild(host.panel.contentItem, "panelAccept"))
            }
        ];
    }

    function test_acceptedWithoutAPickItAnswersTheFolderItShows(data) {
        const host = openAt(tree.url(""));
        compare(entries(host.panel).map(entry => entry.fileName), ["Applications", "Projects", "Work"]);
        data.accept(host);
        tryVerify(() => !host.panel.visible);
        compare(host.answers, [String(tree.url(""))]);
    }

    function test_aPickedEntryIsTheAnswer() {
        const host = openAt(tree.url(""));
        mouseClick(entryNamed(host.panel, "Work"));
        keyClick(Qt.Key_Return);
        compare(host.answers, [String(tree.url("Work"))]);
    }

    function test_goingIntoAFolderAndUpAgainForgetsThePick() {
        const host = openAt(tree.url(""));
        mouseDoubleClickSequence(entryNamed(host.panel, "Projects"));
        tryCompare(host.panel, "currentFolder", tree.url("Projects"));
        tryVerify(() => entryNamed(host.panel, "site") !== undefined);
        compare(findChild(host.panel.contentItem, "panelPath").text, tree.url("Projects").toString().replace("file://", ""));
        mouseClick(findChild(host.panel.contentItem, "panelUp"));
        tryCompare(host.panel, "currentFolder", tree.url(""));
        keyClick(Qt.Key_Return);
        compare(host.answers, [String(tree.url(""))]);
    }

    function test_theKeyboardPicksAndEntersFolders() {
        const host = openAt(tree.url(""));
        keyClick(Qt.Key_Down);
        keyClick(Qt.Key_Down);
        compare(host.panel.pickedFolder, tree.url("Projects"));
        keyClick(Qt.Key_Right);
        tryCompare(host.panel, "currentFolder", tree.url("Projects"));
        compare(String(host.panel.pickedFolder), "");
        keyClick(Qt.Key_Return);
        compare(host.answers, [String(tree.url("Projects"))]);
    }

    function test_escapeAndCancelDeclineOnce_data() {
        return [
            {
                tag: "Escape",
                decline: host => keyClick(Qt.Key_Escape)
            },
            {
                tag: "Cancel",
                decline: host => mouseClick(findChild(host.panel.contentItem, "panelCancel"))
            }
        ];
    }

    function test_escapeAndCancelDeclineOnce(data) {
        const host = openAt(tree.url(""));
        data.decline(host);
        tryVerify(() => !host.panel.visible);
        compare(host.answers, ["declined"]);
    }

    function test_thePathBarIsReadableOnTheDarkPanel() {
        const host = openAt(tree.url(""));
        const path = findChild(host.panel.contentItem, "panelPath");
        // Compared as 8-bit colours, which is what the text keeps.
        compare(String(path.color), String(DS.darkText));
        compare(String(path.parent.color), String(DS.darkBg3));
    }
}
