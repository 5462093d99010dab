import QtQuick
import QtTest
import Brimvale.UI

TestCase {
    id: testCase

    visible: true
    name: "PageHeader"
    width: 900
    height: 400
    when: windowShown

    Component {
        id: headerComponent

        PageHeader {
            icon: "sparkles"
            iconColor: SystemColors.blue
            title: "Clean"
            subtitle: "Short subtitle"
        }
    }

    function make(properties) {
        const header = createTemporaryObject(headerComponent, testCase, properties);
        waitForRendering(header);
        return header;
    }

    function test_layout() {
        const header = make({
            width: 800
        });
        const tile = findChild(header, "headerTile");
        const title = findChild(header, "headerTitle");
        const subtitle = findChild(header, "headerSubtitle");
        compare(tile.mapToItem(header, 0, 0).x, 24);
        compare(tile.width, 48);
        compare(tile.radius, 14);
        fuzzyCompare(tile.color.a, 0.16, 0.01);
        compare(title.mapToItem(header, 0, 0).x, 24 + 48 + 16);
        compare(title.font.pixelSize, 21);
        compare(title.font.weight, Font.Bold);
        compare(String(title.color), String(DS.darkText));
        compare(subtitle.font.pixelSize, 14);
        compare(String(subtitle.color), String(DS.darkSecondary));
        compare(subtitle.mapToItem(header, 0, 0).y, title.mapToItem(header, 0, 0).y + title.height + 2);
        compare(header.height, Math.max(48, title.height + 2 + subtitle.height) + 18 + 14);
    }

    function test_longSubtitleWrapsAndTheTileStays() {
        const longText = "A subtitle that goes on and on, well past the width of the window it is shown in, so that it has to wrap onto further lines instead of being cut off.";
        const header = make({
            width: 500,
            subtitle: longText
        });
        const tile = findChild(header, "headerTile");
        const subtitle = findChild(header, "headerSubtitle");
        verify(subtitle.lineCount > 1);
        verify(!subtitle.truncated);
        verify(subtitle.mapToItem(header, subtitle.width, 0).x <= 500 - 24);
        compare(tile.mapToItem(header, 0, 0).x, 24);
        // The tile stays centred on the taller text column.
        const texts = findChild(header, "headerTexts");
        fuzzyCompare(tile.mapToItem(header, 0, 24).y, texts.mapToItem(header, 0, texts.height / 2).y, 1);
    }

    function test_safeModeBadge() {
        const off = make({
            width: 800
        });
        verify(!findChild(off, "safeModeBadge").visible);
        const on = make({
            width: 800,
            showSafeMode: true
        });
        const badge = findChild(on, "safeModeBadge");
        verify(badge.visible);
        compare(badge.mapToItem(on, badge.width, 0).x, 800 - 24);
        compare(badge.radius, badge.height / 2);
    }
}
