import QtQuick
import QtTest
import Brimvale.UI

TestCase {
    id: testCase

    visible: true
    name: "Scanning"
    width: 900
    height: 700
    when: windowShown

    Component {
        id: labelComponent

        ScanningLabel {
            text: "Scanning…"
        }
    }

    Component {
        id: badgeComponent

        PulsingIconBadge {
            systemName: "magnifyingglass"
            color: SystemColors.purple
            size: 88
            iconSize: 38
        }
    }

    Component {
        id: stateComponent

        ScanningStateView {
            width: 800
            height: 600
            icon: "magnifyingglass"
            title: "Scanning…"
            subtitle: "Looking through your home folder"
            iconColor: SystemColors.purple
        }
    }

    function init() {
        Motion.enabled = false;
    }

    function test_strip_data() {
        return [
            {
                tag: "ellipsis",
                text: "Scanning…",
                shown: "Scanning"
            },
            {
                tag: "three stops",
                text: "Scanning...",
                shown: "Scanning"
            },
            {
                tag: "both ends, inner kept",
                text: "..a.b..",
                shown: "a.b"
            },
            {
                tag: "mixed ends",
                text: "….Scan…ning.…",
                shown: "Scan…ning"
            },
            {
                tag: "only dots",
                text: "…..",
                shown: ""
            },
            {
                tag: "empty",
                text: "",
                shown: ""
            },
            {
                tag: "inner ellipsis",
                text: "a…b",
                shown: "a…b"
            }
        ];
    }

    function test_strip(data) {
        const label = createTemporaryObject(labelComponent, testCase, {
            text: data.text
        });
        compare(findChild(label, "scanningText").text, data.shown);
    }

    function test_dotCycleAndConstantWidth() {
        const label = createTemporaryObject(labelComponent, testCase);
        waitForRendering(label);
        const dots = findChild(label, "scanningDots");
        const width = label.width;
        compare(findChild(label, "dotsFrame").width, 18);
        compare(label.dotCount, 0);
        compare(dots.text, "");
        const expected = [".", "..", "...", ".", ".."];
        for (const shown of expected) {
            label.advance();
            compare(dots.text, shown);
            compare(label.width, width);
            verify(dots.width <= 18);
        }
        // New text from the parent keeps the count.
        label.text = "Listing…";
        compare(label.dotCount, 2);
    }

    function test_timerStartsWithNoDots() {
        Motion.enabled = true;
        const label = createTemporaryObject(labelComponent, testCase);
        compare(findChild(label, "dotTimer").interval, 450);
        compare(label.dotCount, 0);
        wait(250);
        compare(label.dotCount, 0);
        tryCompare(label, "dotCount", 1, 1000);
        tryCompare(label, "dotCount", 2, 1000);
    }

    function test_styles() {
        const title = createTemporaryObject(labelComponent, testCase);
        const text = findChild(title, "scanningText");
        compare(text.font.pixelSize, 15);
        compare(text.font.weight, Font.Medium);
        compare(String(text.color), String(DS.darkText));
        const callout = createTemporaryObject(labelComponent, testCase, {
            style: ScanningLabel.Style.Callout
        });
        const calloutText = findChild(callout, "scanningText");
        compare(calloutText.font.pixelSize, 12);
        compare(String(calloutText.color), String(DS.darkSecondary));
    }

    function test_stillBadge() {
        const badge = createTemporaryObject(badgeComponent, testCase, {
            animated: false
        });
        verify(!findChild(badge, "pulseRing").visible);
        const disc = findChild(badge, "pulseDisc");
        compare(disc.opacity, 0.18);
        compare(disc.scale, 1);
        compare(disc.width, 88);
        compare(findChild(badge, "pulseSymbol").rotation, -6);
        compare(findChild(badge, "pulseSymbol").width, 38);
        compare(badge.phase, 0);
    }

    function test_pulseStartsAndStopsWithAnimated() {
        Motion.enabled = true;
        const badge = createTemporaryObject(badgeComponent, testCase, {
            animated: false
        });
        wait(200);
        compare(badge.phase, 0);
        badge.animated = true;
        const ring = findChild(badge, "pulseRing");
        verify(ring.visible);
        compare(ring.width, 88 + 12);
        compare(ring.border.width, 2);
        tryVerify(() => badge.phase > 0.2, 1500);
        const disc = findChild(badge, "pulseDisc");
        verify(disc.opacity > 0.12 && disc.opacity <= 0.24);
        verify(disc.scale > 0.96 && disc.scale <= 1.04);
        verify(findChild(badge, "pulseSymbol").rotation > -6);

        badge.animated = false;
        compare(badge.phase, 0);
        verify(!ring.visible);
        compare(disc.opacity, 0.18);
        wait(200);
        compare(badge.phase, 0);
        compare(findChild(badge, "pulseSymbol").rotation, -6);
    }

    function test_offValuesWhenAnimatedButAtRest() {
        const badge = createTemporaryObject(badgeComponent, testCase, {
            animated: true
        });
        // Motion is off, so the badge holds its off values.
        compare(badge.phase, 0);
        compare(findChild(badge, "pulseRing").opacity, 0.08);
        compare(findChild(badge, "pulseRing").scale, 0.94);
        compare(findChild(badge, "pulseDisc").opacity, 0.12);
        compare(findChild(badge, "pulseDisc").scale, 0.96);
        compare(findChild(badge, "pulseSymbol").rotation, -6);
    }

    function test_cancelNeedsTheFlagAndAnAction_data() {
        return [
            {
                tag: "both",
                showsCancel: true,
                withAction: true,
                shown: true
            },
            {
                tag: "flag only",
                showsCancel: true,
                withAction: false,
                shown: false
            },
            {
                tag: "action only",
                showsCancel: false,
                withAction: true,
                shown: false
            },
            {
                tag: "neither",
                showsCancel: false,
                withAction: false,
                shown: false
            }
        ];
    }

    function test_cancelNeedsTheFlagAndAnAction(data) {
        let cancelled = 0;
        const view = createTemporaryObject(stateComponent, testCase, {
            showsCancel: data.showsCancel,
            cancelAction: data.withAction ? function () {
                cancelled += 1;
            } : null
        });
        waitForRendering(view);
        const button = findChild(view, "scanningCancel");
        compare(button.visible, data.shown);
        if (data.shown) {
            compare(button.text, qsTrId("common.cancel"));
            mouseClick(button);
            compare(cancelled, 1);
        }
    }

    function test_cancelTakesNoSpaceWhenAbsent() {
        const without = createTemporaryObject(stateComponent, testCase);
        const with_ = createTemporaryObject(stateComponent, testCase, {
            showsCancel: true,
            cancelAction: function () {}
        });
        const button = findChild(with_, "scanningCancel");
        compare(with_.implicitHeight - without.implicitHeight, button.height + 18);
    }

    function test_stateViewLayout() {
        const view = createTemporaryObject(stateComponent, testCase, {
            subtitle: "A subtitle long enough to need more than one line, so that it wraps onto several centred lines no wider than the limit."
        });
        waitForRendering(view);
        const subtitle = findChild(view, "scanningSubtitle");
        verify(subtitle.width <= 420);
        verify(subtitle.lineCount > 1);
        verify(!subtitle.truncated);
        compare(subtitle.horizontalAlignment, Text.AlignHCenter);
        compare(String(subtitle.color), String(SystemColors.secondaryLabel));
        const badge = findChild(view, "scanningBadge");
        const spinner = findChild(view, "scanningSpinner");
        const title = findChild(view, "scanningTitle");
        compare(badge.size, 88);
        compare(badge.iconSize, 38);
        verify(badge.animated);
        compare(spinner.mapToItem(view, 0, 0).y, badge.mapToItem(view, 0, badge.height).y + 18);
        compare(title.mapToItem(view, 0, 0).y, spinner.mapToItem(view, 0, spinner.height).y + 18);
        fuzzyCompare(badge.mapToItem(view, badge.width / 2, 0).x, 400, 1);
        fuzzyCompare(title.mapToItem(view, title.width / 2, 0).x, 400, 1);
    }
}
