import QtQuick
import QtTest
import Brimvale.UI

TestCase {
    id: testCase

    visible: true
    name: "EmptyStateView"
    width: 900
    height: 600
    when: windowShown

    Component {
        id: emptyComponent

        EmptyStateView {
            width: 800
            height: 500
            icon: "doc.fill"
            iconColor: SystemColors.purple
            title: "Nothing here"
        }
    }

    function make(properties) {
        const view = createTemporaryObject(emptyComponent, testCase, properties);
        waitForRendering(view);
        return view;
    }

    function test_emptySubtitleKeepsIconAndTitleCentred() {
        const view = make({
            subtitle: ""
        });
        const icon = findChild(view, "emptyIcon");
        const title = findChild(view, "emptyTitle");
        compare(icon.width, 56);
        compare(icon.opacity, 0.45);
        fuzzyCompare(icon.mapToItem(view, icon.width / 2, 0).x, 400, 1);
        fuzzyCompare(title.mapToItem(view, title.width / 2, 0).x, 400, 1);
        const top = icon.mapToItem(view, 0, 0).y;
        const bottom = title.mapToItem(view, 0, title.height).y;
        fuzzyCompare((top + bottom) / 2, 250, 1);
        compare(bottom - top, 56 + 14 + title.height);
    }

    function test_subtitleWrapsWithin420() {
        const view = make({
            subtitle: "A long explanation of why there is nothing to show yet, and what the user can do about it, which has to wrap onto several centred lines."
        });
        const subtitle = findChild(view, "emptySubtitle");
        verify(subtitle.width <= 420);
        verify(subtitle.lineCount > 1);
        verify(!subtitle.truncated);
        compare(subtitle.horizontalAlignment, Text.AlignHCenter);
        compare(String(subtitle.color), String(DS.darkSecondary));
        compare(subtitle.font.pixelSize, 12);
        const title = findChild(view, "emptyTitle");
        compare(title.font.pixelSize, 15);
        fuzzyCompare(title.color.r, 0.604, 0.005);
        fuzzyCompare(title.color.g, 0.627, 0.005);
        fuzzyCompare(title.color.b, 0.69, 0.005);
    }
}
