import QtQuick
import QtTest
import Brimvale.UI

TestCase {
    id: testCase

    visible: true
    name: "SnapshotWarningBanner"
    width: 900
    height: 400
    when: windowShown

    Component {
        id: bannerComponent

        SnapshotWarningBanner {
            width: 600
        }
    }

    function make(properties) {
        const banner = createTemporaryObject(bannerComponent, testCase, properties);
        waitForRendering(banner);
        return banner;
    }

    function digits(text) {
        return text.replace(/[^0-9]/g, "");
    }

    function test_countStandsInTheBodyOnly_data() {
        return [
            {
                tag: "zero",
                count: 0
            },
            {
                tag: "one",
                count: 1
            },
            {
                tag: "large",
                count: 123456789
            }
        ];
    }

    function test_countStandsInTheBodyOnly(data) {
        const banner = make({
            count: data.count
        });
        const title = findChild(banner, "bannerTitle");
        const body = findChild(banner, "bannerBody");
        compare(title.text, qsTrId("snapshot.banner.title"));
        compare(digits(title.text), "");
        compare(digits(body.text), String(data.count));
        verify(body.text.indexOf("%") < 0);
    }

    // The body names the snapshots in the count's plural form (the number in the locale's
    // grouping, which the tests' locale leaves out).
    function test_bodyNamesTheSnapshotsInTheCountsForm_data() {
        return [
            {
                tag: "zero",
                count: 0,
                words: " local snapshots."
            },
            {
                tag: "one",
                count: 1,
                words: " local snapshot."
            },
            {
                tag: "two",
                count: 2,
                words: " local snapshots."
            },
            {
                tag: "large",
                count: 123456789,
                words: " local snapshots."
            }
        ];
    }

    function test_bodyNamesTheSnapshotsInTheCountsForm(data) {
        const body = findChild(make({
            count: data.count
        }), "bannerBody");
        verify(body.text.indexOf(data.words) >= 0, body.text);
        verify(body.text.indexOf("(s)") < 0, body.text);
        compare(digits(body.text), String(data.count));
    }

    function test_widthNeverDependsOnCountOrText() {
        const small = make({
            count: 0
        });
        const large = make({
            count: 123456789
        });
        compare(small.implicitWidth, large.implicitWidth);
        compare(small.width, large.width);
        const narrow = make({
            width: 300,
            count: 123456789
        });
        const body = findChild(narrow, "bannerBody");
        compare(narrow.width, 300);
        verify(body.lineCount > 1);
        verify(!body.truncated);
        verify(body.mapToItem(narrow, body.width, 0).x <= 300 - 16);
        compare(narrow.implicitWidth, small.implicitWidth);
        verify(narrow.height > small.height);
    }

    function test_layout() {
        const banner = make({
            count: 3
        });
        const title = findChild(banner, "bannerTitle");
        compare(title.mapToItem(banner, 0, 0).x, 16 + 18 + 12);
        compare(title.mapToItem(banner, 0, 0).y, 16);
        compare(title.font.pixelSize, 14);
        compare(title.font.weight, Font.DemiBold);
        const body = findChild(banner, "bannerBody");
        compare(body.mapToItem(banner, 0, 0).y, 16 + title.height + 3);
        compare(String(body.color), String(DS.darkSecondary));
        compare(banner.height, 16 + title.height + 3 + body.height + 16);
    }

    function test_hoverShowsTheHelp() {
        Motion.enabled = true;
        const banner = make({
            count: 2
        });
        mouseMove(banner, 500, banner.height / 2);
        const tip = findChild(banner, "helpToolTip");
        tryCompare(tip, "visible", true);
        compare(tip.text, qsTrId("snapshot.banner.help"));
    }
}
