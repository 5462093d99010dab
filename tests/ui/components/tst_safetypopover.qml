import QtQuick
import QtTest
import Brimvale.UI
import "../TestUtils.js" as Utils

TestCase {
    id: testCase

    visible: true
    name: "SafetyInfoPopover"
    width: 500
    height: 700
    when: windowShown

    Component {
        id: panelComponent

        SafetyInfoPopover {}
    }

    function test_fixedWidthAndNothingCut() {
        const panel = createTemporaryObject(panelComponent, testCase);
        waitForRendering(panel);
        compare(panel.width, 380);
        compare(panel.color, DS.darkBg2);
        compare(Utils.findAll(panel, "safetyBlock").length, 3);
        for (const name of ["blockTitle", "blockBody"]) {
            const texts = Utils.findAll(panel, name);
            compare(texts.length, 3);
            for (const text of texts) {
                verify(!text.truncated, name);
                verify(text.mapToItem(panel, text.width, 0).x <= 380 - 16 + 0.5, name);
            }
        }
        verify(findChild(panel, "confirmBody").lineCount >= 1);
    }

    function test_iconsShareOneColumn() {
        const panel = createTemporaryObject(panelComponent, testCase);
        waitForRendering(panel);
        const columns = Utils.findAll(panel, "blockIconColumn");
        const titles = Utils.findAll(panel, "blockTitle");
        const icons = Utils.findAll(panel, "blockIcon");
        compare(columns.length, 3);
        for (let i = 0; i < 3; ++i) {
            compare(columns[i].width, 16);
            compare(columns[i].mapToItem(panel, 0, 0).x, 16);
            compare(titles[i].mapToItem(panel, 0, 0).x, 16 + 16 + 9);
            compare(icons[i].y, 2);
        }
    }
}
