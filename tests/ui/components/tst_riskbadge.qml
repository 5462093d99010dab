import QtQuick
import QtTest
import Brimvale.UI

TestCase {
    id: testCase

    visible: true
    name: "RiskBadge"
    width: 300
    height: 100
    when: windowShown

    Component {
        id: badgeComponent

        RiskBadge {}
    }

    function test_colours_data() {
        return [
            {
                tag: "safe",
                risk: 0,
                key: "risk.safe",
                color: DS.accentGreen
            },
            {
                tag: "review",
                risk: 1,
                key: "risk.review",
                color: SystemColors.orange
            },
            {
                tag: "user data",
                risk: 2,
                key: "risk.userData",
                color: Qt.rgba(0.882, 0.361, 0.361, 1)
            }
        ];
    }

    function test_colours(data) {
        const badge = createTemporaryObject(badgeComponent, testCase, {
            risk: data.risk
        });
        const label = findChild(badge, "riskLabel");
        compare(label.text, qsTrId(data.key));
        verify(label.text !== data.key);
        fuzzyCompare(label.color.r, data.color.r, 0.005);
        fuzzyCompare(label.color.g, data.color.g, 0.005);
        fuzzyCompare(label.color.b, data.color.b, 0.005);
        fuzzyCompare(badge.color.a, 0.15, 0.01);
        compare(label.font.pixelSize, 10);
        compare(label.font.weight, Font.DemiBold);
        compare(badge.width, label.width + 12);
        compare(badge.height, label.height + 4);
        compare(badge.radius, badge.height / 2);
    }

    function test_userDataIsNotTheSystemRed() {
        const badge = createTemporaryObject(badgeComponent, testCase, {
            risk: 2
        });
        verify(!Qt.colorEqual(findChild(badge, "riskLabel").color, SystemColors.red));
    }
}
