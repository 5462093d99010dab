import QtQuick
import Brimvale.UI

// The number of lines of a list card, on a capsule of the card's colour.
Rectangle {
    id: badge

    property int count: 0
    property color tint: SystemColors.orange

    implicitWidth: label.implicitWidth + 12
    implicitHeight: label.implicitHeight + 4
    radius: height / 2
    color: Qt.rgba(tint.r, tint.g, tint.b, 0.18)

    DSText {
        id: label

        objectName: "countLabel"
        x: 6
        y: 2
        text: String(badge.count)
        font.pixelSize: Typography.caption
        font.weight: Font.DemiBold
        color: badge.tint
    }
}
