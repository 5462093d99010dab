import QtQuick
import Brimvale.UI

// A text followed by zero to three dots that count up every 0.45 seconds. The dots sit in
// a fixed 18-point frame, so the label keeps its width while they change.
Row {
    id: label

    enum Style {
        Title,
        Callout
    }

    property string text
    property int style: ScanningLabel.Style.Title
    // View state: survives new texts from the parent; 0 until the first tick.
    property int dotCount: 0

    readonly property color textColor: style === ScanningLabel.Style.Title ? DS.darkText : DS.darkSecondary
    readonly property int pixelSize: style === ScanningLabel.Style.Title ? Typography.title3 : Typography.callout
    readonly property int weight: style === ScanningLabel.Style.Title ? Font.Medium : Font.Normal

    // Leading and trailing full stops and ellipses go; inner ones stay.
    function stripped(value) {
        return value.replace(/^[.\u2026]+/, "").replace(/[.\u2026]+$/, "");
    }

    function advance() {
        dotCount = dotCount % 3 + 1;
    }

    spacing: 0

    DSText {
        objectName: "scanningText"
        anchors.verticalCenter: parent.verticalCenter
        text: label.stripped(label.text)
        color: label.textColor
        font.pixelSize: label.pixelSize
        font.weight: label.weight
    }

    Item {
        objectName: "dotsFrame"
        anchors.verticalCenter: parent.verticalCenter
        width: 18
        height: dots.implicitHeight

        DSText {
            id: dots

            objectName: "scanningDots"
            text: ".".repeat(label.dotCount)
            color: label.textColor
            font.pixelSize: label.pixelSize
            font.weight: label.weight
        }
    }

    Timer {
        objectName: "dotTimer"
        interval: 450
        repeat: true
        running: Motion.enabled
        onTriggered: label.advance()
    }
}
