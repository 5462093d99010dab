import QtQuick
import Brimvale.UI

// A label whose title is the text of a localization key, beside a symbol.
Row {
    id: label

    property string key
    property string systemImage
    property color color: DS.darkText
    property int pixelSize: Typography.body
    property int weight: Font.Normal

    spacing: 6

    SymbolImage {
        anchors.verticalCenter: parent.verticalCenter
        name: label.systemImage
        size: label.pixelSize
        color: label.color
    }

    DSText {
        anchors.verticalCenter: parent.verticalCenter
        text: qsTrId(label.key)
        color: label.color
        font.pixelSize: label.pixelSize
        font.weight: label.weight
    }
}
