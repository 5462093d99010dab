import QtQuick
import QtQuick.Controls.Basic
import Brimvale.UI

// The card look around `contentItem`: a rounded fill behind it and a border drawn over it,
// inside the edge, so the border never grows the card. It adds no padding. Hidden, it is
// out of the accessibility tree.
Control {
    id: card

    property bool highlighted: false

    padding: 0
    Accessible.ignored: !visible

    background: Rectangle {
        radius: 14
        color: DS.darkBg2
    }

    Rectangle {
        objectName: "cardBorder"
        anchors.fill: parent
        z: 1
        radius: 14
        color: "transparent"
        border.width: card.highlighted ? 1.5 : 0.5
        border.color: card.highlighted ? Qt.rgba(DS.accentBlue.r, DS.accentBlue.g, DS.accentBlue.b, 0.4) : DS.darkBorder
    }
}
