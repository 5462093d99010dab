import QtQuick
import Brimvale.UI

// The capsule that names a risk level (its raw value: 0 safe, 1 review, 2 user data).
Rectangle {
    id: badge

    property int risk: 0

    readonly property color riskColor: risk === 2 ? SystemColors.destructiveRed : risk === 1 ? SystemColors.orange : DS.accentGreen

    implicitWidth: label.implicitWidth + 12
    implicitHeight: label.implicitHeight + 4
    radius: height / 2
    color: Qt.rgba(riskColor.r, riskColor.g, riskColor.b, 0.15)

    DSText {
        id: label

        objectName: "riskLabel"
        x: 6
        y: 2
        text: L10n.riskLabel(badge.risk)
        font.pixelSize: 10
        font.weight: Font.DemiBold
        color: badge.riskColor
    }
}
