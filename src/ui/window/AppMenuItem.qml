import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Brimvale.UI

// One entry of an AppMenu, with its action's shortcut on the right.
MenuItem {
    id: entry

    readonly property string shortcutText: entry.action && entry.action.shortcut ? String(entry.action.shortcut) : ""

    leftPadding: 12
    rightPadding: 12
    topPadding: 4
    bottomPadding: 4
    font.pixelSize: Typography.body
    Accessible.name: text.replace(/&(.)/g, "$1")
    Accessible.description: shortcutText

    contentItem: RowLayout {
        spacing: 12

        DSText {
            Layout.fillWidth: true
            Layout.fillHeight: true
            // The mnemonic marks of the title are not shown.
            text: entry.text.replace(/&(.)/g, "$1")
            font: entry.font
            color: entry.enabled ? DS.darkText : DS.darkSecondary
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
        }

        DSText {
            objectName: "menuShortcut"
            Layout.fillHeight: true
            visible: entry.shortcutText.length > 0
            text: entry.shortcutText
            font: entry.font
            color: DS.darkSecondary
            verticalAlignment: Text.AlignVCenter
        }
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
