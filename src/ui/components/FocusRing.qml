import QtQuick
import Brimvale.UI

// The keyboard focus ring: a 2-pixel accent outline just outside its parent, shown only
// while the control has focus that came from the keyboard: by Tab or Shift+Tab, a
// shortcut, or handed back when a popup that the keyboard opened closes. A click gives
// none of these, so the pointer never draws it.
Rectangle {
    id: ring

    // A Control: it reports how it got the focus.
    property var control: parent
    property bool shown: control !== null && control.activeFocus && ring.keyboardReasons.indexOf(control.focusReason) >= 0
    property real gap: 2
    readonly property var keyboardReasons: [Qt.TabFocusReason, Qt.BacktabFocusReason, Qt.ShortcutFocusReason, Qt.PopupFocusReason]

    objectName: "focusRing"
    anchors.fill: parent
    anchors.margins: -gap - border.width
    z: 100
    visible: shown
    color: "transparent"
    border.width: 2
    border.color: DS.accentBlue
}
