import QtQuick
import QtTest
import Brimvale.UI
import "../TestUtils.js" as TestUtils

TestCase {
    id: testCase

    visible: true
    name: "ListCards"
    width: 700
    height: 700
    when: windowShown

    Component {
        id: warningsComponent

        WarningsCard {
            width: 600
        }
    }

    Component {
        id: errorsComponent

        ErrorsCard {
            width: 600
        }
    }

    Component {
        id: trashComponent

        TrashPermissionCard {
            width: 600
        }
    }

    Component {
        id: rowComponent

        LargeFileItemRow {
            width: 600
            name: "disk.img"
            path: "/home/someone/VirtualMachines"
            size: "2.05 GB"
        }
    }

    function init() {
        Motion.enabled = false;
    }

    function lines(count, prefix) {
        const out = [];
        for (let i = 0; i < count; ++i)
            out.push(prefix + i);
        return out;
    }

    function test_warningsCardOpensOnAClickAnywhereOnItsHeader() {
        const card = createTemporaryObject(warningsComponent, testCase, {
            warnings: ["skip a: Permission denied"]
        });
        waitForRendering(card);
        compare(findChild(findChild(card, "warningsCount"), "countLabel").text, "1");
        verify(!card.expanded);
        verify(!findChild(card, "warningsBody").visible);
        const header = findChild(card, "warningsHeader");
        // Far from the chevron, at the left padding.
        mouseClick(header, 4, header.height / 2);
        verify(card.expanded);
        waitForRendering(card);
        const shown = TestUtils.findAll(card, "warningLine");
        compare(shown.length, 1);
        verify(shown[0].selectByMouse);
        verify(shown[0].readOnly);
        compare(findChild(card, "warningsChevron").name, "chevron.up");
        mouseClick(header, header.width / 2, header.height / 2);
        verify(!card.expanded);
    }

    function test_longWarningListsScrollInsideTheirWindow() {
        const card = createTemporaryObject(warningsComponent, testCase, {
            warnings: lines(200, "skip file"),
            expanded: true
        });
        waitForRendering(card);
        const list = findChild(card, "warningLines");
        compare(list.count, 200);
        compare(list.height, 160);
        compare(findChild(card, "warningsBody").height, 161);
        // Built lazily: far fewer than 200 lines exist.
        verify(TestUtils.findAll(card, "warningLine").length < 60);
        compare(findChild(findChild(card, "warningsCount"), "countLabel").text, "200");
    }

    function test_errorsCardShowsEveryLineInFull() {
        const longLine = "Some very long file name that goes on and on ".repeat(6) + ": Permission denied";
        const errors = lines(12, "file ").concat([longLine]);
        const card = createTemporaryObject(errorsComponent, testCase, {
            errors: errors
        });
        waitForRendering(card);
        const shown = TestUtils.findAll(card, "errorLine");
        compare(shown.length, 13);
        compare(shown[12].text, longLine);
        verify(shown[12].lineCount > 1, "wraps instead of cutting");
        compare(shown[0].color, SystemColors.red);
        for (let i = 1; i < shown.length; ++i)
            verify(shown[i].y > shown[i - 1].y);
        compare(findChild(findChild(card, "errorsCount"), "countLabel").text, "13");
    }

    function test_linesAreShownUnchanged() {
        const odd = "  100% of %1 <b>bold</b> clean.errors.title  ";
        const errors = createTemporaryObject(errorsComponent, testCase, {
            errors: [odd]
        });
        compare(TestUtils.findAll(errors, "errorLine")[0].text, odd);
        compare(TestUtils.findAll(errors, "errorLine")[0].textFormat, Text.PlainText);
        const warnings = createTemporaryObject(warningsComponent, testCase, {
            warnings: [odd],
            expanded: true
        });
        waitForRendering(warnings);
        compare(TestUtils.findAll(warnings, "warningLine")[0].text, odd);
    }

    function test_emptyListsDrawACountOfZero() {
        const errors = createTemporaryObject(errorsComponent, testCase, {
            errors: []
        });
        compare(findChild(findChild(errors, "errorsCount"), "countLabel").text, "0");
        compare(TestUtils.findAll(errors, "errorLine").length, 0);
    }

    function test_diskAccessCardAsksForTheSettingsPageOnEveryClick() {
        const card = createTemporaryObject(trashComponent, testCase);
        const requested = signalSpy.createObject(card, {
            target: card,
            signalName: "openSettingsRequested"
        });
        waitForRendering(card);
        const button = findChild(card, "fdaOpenSettings");
        mouseClick(button);
        mouseClick(button);
        compare(requested.count, 2);
        compare(String(requested.signalArguments[1][0]), "x-apple.systempreferences:com.apple.preference.security?Privacy_AllFiles");
    }

    function test_rowClicks() {
        const row = createTemporaryObject(rowComponent, testCase);
        const toggled = signalSpy.createObject(row, {
            target: row,
            signalName: "toggled"
        });
        const revealed = signalSpy.createObject(row, {
            target: row,
            signalName: "reveal"
        });
        waitForRendering(row);
        mouseClick(row, row.width / 2, row.height / 2);
        compare(toggled.count, 1);
        compare(toggled.signalArguments[0][0], true);
        // The row writes the negation of what it reads; its user sets the value.
        row.isSelected = true;
        mouseClick(findChild(row, "checkboxBox"));
        compare(toggled.count, 2);
        compare(toggled.signalArguments[1][0], false);
        mouseClick(findChild(row, "rowReveal"));
        compare(revealed.count, 1);
        compare(toggled.count, 2);
        verify(findChild(row, "rowTint").color.a > 0);
        row.isSelected = false;
        compare(findChild(row, "rowTint").color.a, 0);
    }

    function test_longTextsShortenOnOneLine() {
        const row = createTemporaryObject(rowComponent, testCase, {
            name: "a-file-name-that-is-far-too-long-to-fit-in-the-row-".repeat(3) + "end.bin",
            path: "/home/someone/" + "deeply/nested/folder/".repeat(8) + "last"
        });
        waitForRendering(row);
        const name = findChild(row, "rowName");
        const path = findChild(row, "rowPath");
        verify(name.truncated);
        verify(path.truncated);
        compare(name.elide, Text.ElideRight);
        compare(path.elide, Text.ElideMiddle);
        compare(name.lineCount, 1);
        compare(findChild(row, "rowSize").lineCount, 1);
    }

    Component {
        id: signalSpy

        SignalSpy {}
    }
}
