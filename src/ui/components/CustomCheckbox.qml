import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Brimvale.UI

// The selection checkbox: a 20-point box, then an optional label beside it. Only the box
// reacts to clicks; it reports the flipped value and the caller writes it back.
Row {
    id: root

    property bool checked: false
    property string text: ""
    // What a screen reader calls it: the row it selects, when it has no label of its own.
    property string accessibleName: text
    // What it says after its name and state: the row's figures.
    property string accessibleDescription: ""

    signal toggled(bool checked)

    // Moves the keyboard focus onto the box.
    function takeFocus(reason) {
        box.forceActiveFocus(reason);
    }

    spacing: 8

    // A check box for the keyboard and screen readers (its role comes from the type), whose
    // state is always the caller's: a click only reports the flipped value.
    T.CheckBox {
        id: box

        function flip() {
            root.toggled(!root.checked);
            // The click already flipped the box's own state; the caller's value decides.
            box.checked = Qt.binding(() => root.checked);
        }

        objectName: "checkboxBox"
        anchors.verticalCenter: parent.verticalCenter
        width: 20
        height: 20
        padding: 0
        spacing: 0
        indicator: null
        focusPolicy: Qt.TabFocus
        checked: root.checked
        onClicked: flip()

        Accessible.name: root.accessibleName
        Accessible.description: root.accessibleDescription
        Accessible.ignored: !visible
        Accessible.onPressAction: if (enabled && visible) box.clicked()
        Accessible.onToggleAction: if (enabled && visible) box.clicked()
        Keys.onReturnPressed: if (enabled) box.clicked()
        Keys.onEnterPressed: if (enabled) box.clicked()

        FocusRing {
            radius: 8
        }

        background: Rectangle {
            radius: 6
            color: root.checked ? DS.accentBlue : Qt.rgba(DS.accentBlue.r, DS.accentBlue.g, DS.accentBlue.b, 0)
            border.width: 1
            border.color: root.checked ? DS.accentBlue : Qt.rgba(1, 1, 1, 0.22)

            Behavior on color {
                enabled: Motion.enabled

                ColorAnimation {
                    duration: 150
                    easing.type: Easing.InOutQuad
                }
            }

            Behavior on border.color {
                enabled: Motion.enabled

                ColorAnimation {
                    duration: 150
                    easing.type: Easing.InOutQuad
                }
            }
        }

        contentItem: Item {
            SymbolImage {
                objectName: "checkmark"
                anchors.centerIn: parent
                name: "checkmark"
                size: 12
                color: "white"
                opacity: root.checked ? 1 : 0

                Behavior on opacity {
                    enabled: Motion.enabled

                    NumberAnimation {
                        duration: 150
                        easing.type: Easing.InOutQuad
                    }
                }
            }
        }
    }

    DSText {
        objectName: "checkboxLabel"
        anchors.verticalCenter: parent.verticalCenter
        visible: text.length > 0
        text: root.text
    }
}
