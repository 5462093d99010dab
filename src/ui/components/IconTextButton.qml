import QtQuick
import QtQuick.Controls.Basic
import Brimvale.UI

// A plain button drawn as a symbol and a text on a rounded fill, with an optional hover
// help text. Disabled, it ignores clicks and dims, unless its colours already tell when it
// can be pressed. An icon-only one is named after its help text for a screen reader.
FocusButton {
    id: button

    property string symbol
    property real symbolSize: 13
    property real textSize: 13.5
    property int weight: Font.Medium
    property int gap: 7
    property color foreground: DS.darkText
    property color fill: DS.darkBg3
    property real radius: 10
    property string helpText
    property bool dimsWhenDisabled: true

    hoverEnabled: true
    focusRadius: radius
    Accessible.name: text.length > 0 ? text : helpText
    Accessible.description: text.length > 0 ? helpText : ""
    opacity: enabled ? (down ? 0.85 : 1) : (dimsWhenDisabled ? 0.5 : 1)

    contentItem: Row {
        spacing: button.gap

        SymbolImage {
            objectName: "buttonSymbol"
            anchors.verticalCenter: parent.verticalCenter
            visible: button.symbol.length > 0
            name: button.symbol
            size: button.symbolSize
            color: button.foreground
        }

        DSText {
            objectName: "buttonText"
            anchors.verticalCenter: parent.verticalCenter
            text: button.text
            font.pointSize: Typography.pointsForPixels(button.textSize)
            font.weight: button.weight
            color: button.foreground
        }
    }

    background: Rectangle {
        objectName: "buttonFill"
        radius: button.radius
        color: button.fill
    }

    HelpToolTip {
        text: button.helpText
        visible: button.hovered && button.helpText.length > 0
    }
}
