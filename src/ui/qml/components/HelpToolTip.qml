import QtQuick
import QtQuick.Controls.Basic
import Brimvale.UI

// A hover help text, shown as plain text.
ToolTip {
    id: tip

    objectName: "helpToolTip"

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
