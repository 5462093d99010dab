import QtQuick
import QtQuick.Controls.Basic
import Brimvale.UI

// A hover help text, shown as plain text.
ToolTip {
    id: tip

    objectName: "helpToolTip"

    // Below the item, as desktop tool tips are, so a bar's tips never cover the menus.
    y: parent ? parent.height + 6 : 0
    delay: 600
    font.pixelSize: Typography.callout

    contentItem: Text {
        text: tip.text
        textFormat: Text.PlainText
        font: tip.font
        wrapMode: Text.Wrap
        color: DS.darkText
    }

    background: Rectangle {
        radius: 5
        color: DS.darkBg3
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.1)
    }
}
