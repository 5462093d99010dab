import QtQuick
import QtQuick.Controls.Basic
import Brimvale.UI

// One entry of an AppMenu.
MenuItem {
    id: entry

    leftPadding: 12
    rightPadding: 12
    topPadding: 4
    bottomPadding: 4
    font.pixelSize: Typography.body
    Accessible.name: text.replace(/&(.)/g, "$1")

    contentItem: DSText {
        // The mnemonic marks of the title are not shown.
        text: entry.text.replace(/&(.)/g, "$1")
        font: entry.font
        color: entry.enabled ? DS.darkText : DS.darkSecondary
        verticalAlignment: Text.AlignVCenter
    }

    background: Rectangle {
        implicitWidth: 220
        implicitHeight: 24
        x: 4
        width: entry.width - 8
        radius: 4
        color: entry.highlighted ? DS.accentBlue : "transparent"
    }
}
