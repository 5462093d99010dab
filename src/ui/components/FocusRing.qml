import QtQuick
import Brimvale.UI

// The keyboard focus ring: a 2-pixel accent outline just outside its parent, shown only
// while the parent has focus that came from the keyboard.
Rectangle {
    // Set to the control's visualFocus (or its own keyboard-focus flag).
    property bool shown: false
    property real gap: 2

    objectName: "focusRing"
    anchors.fill: parent
    anchors.margins: -gap - border.width
    z: 100
    visible: shown
    color: "transparent"
    border.width: 2
    border.color: DS.accentBlue
}
