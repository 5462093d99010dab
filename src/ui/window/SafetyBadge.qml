import QtQuick
import QtQuick.Controls.Basic
import Brimvale.UI

// The green badge at the right end of the section bar; it opens the safety popover.
FocusButton {
    id: badge

    hoverEnabled: true
    focusRadius: height / 2
    text: qsTrId("nav.safeMode")
    Accessible.description: qsTrId("safety.popover.title")
    leftPadding: 10
    rightPadding: 10
    topPadding: 5
    bottomPadding: 5

    contentItem: Row {
        spacing: 5

        SymbolImage {
            anchors.verticalCenter: parent.verticalCenter
            name: "checkmark.shield.fill"
            size: 11
            color: DS.accentGreen
        }

        DSText {
            anchors.verticalCenter: parent.verticalCenter
            text: badge.text
            font.pixelSize: Typography.caption
            font.weight: Font.Medium
            color: DS.accentGreen
        }

        SymbolImage {
            anchors.verticalCenter: parent.verticalCenter
            name: "chevron.down"
            size: 8
            color: DS.accentGreen
            opacity: 0.7
        }
    }

    background: Rectangle {
        radius: height / 2
        color: Qt.rgba(DS.accentGreen.r, DS.accentGreen.g, DS.accentGreen.b, 0.15)
    }

    HelpToolTip {
        text: qsTrId("safety.popover.title")
        visible: badge.hovered
    }
}
