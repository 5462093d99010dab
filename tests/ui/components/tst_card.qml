import QtQuick
import QtTest
import Brimvale.UI

TestCase {
    id: testCase

    visible: true
    name: "CardBackground"
    width: 400
    height: 300
    when: windowShown

    Component {
        id: cardComponent

        CardBackground {
            contentItem: Rectangle {
                implicitWidth: 200
                implicitHeight: 80
                color: "red"
            }
        }
    }

    function test_borderNeverGrowsTheCard_data() {
        return [
            {
                tag: "plain",
                highlighted: false,
                width: 0.5
            },
            {
                tag: "highlighted",
                highlighted: true,
                width: 1.5
            }
        ];
    }

    function test_borderNeverGrowsTheCard(data) {
        const card = createTemporaryObject(cardComponent, testCase, {
            highlighted: data.highlighted
        });
        compare(card.implicitWidth, 200);
        compare(card.implicitHeight, 80);
        const border = findChild(card, "cardBorder");
        compare(border.border.width, data.width);
        compare(border.width, card.width);
        compare(border.radius, 14);
        verify(border.z > card.contentItem.z, "drawn over the content");
        compare(card.background.color, DS.darkBg2);
        if (data.highlighted) {
            fuzzyCompare(border.border.color.a, 0.4, 0.01);
            fuzzyCompare(border.border.color.b, DS.accentBlue.b, 0.01);
        } else {
            compare(String(border.border.color), String(DS.darkBorder));
        }
    }
}
