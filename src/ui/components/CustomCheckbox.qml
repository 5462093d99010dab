import QtQuick
import QtQuick.Controls.Basic
import Brimvale.UI

// The selection checkbox: a 20-point box, then an optional label beside it. Only the box
// reacts to clicks; it reports the flipped value and the caller writes it back.
Row {
    id: root

    property bool checked: false
    property string text: ""
    // What a screen reader calls it: the row it selects, when it has no label of its own.
    property string accessibleName: text

    signal toggled(bool checked)

    spacing: 8

    FocusButton {
        id: box

        objectName: "checkboxBox"
        anchors.verticalCenter: parent.verticalCenter
        width: 20
        height: 20
        focusRadius: 6
        onClicked: root.toggled(!root.checked)

        Accessible.role: Accessible.CheckBox
        Accessible.name: root.accessibleName
        Accessible.checkable: true
        Accessible.checked: root.checked
        Accessible.onToggleAction: if (enabled) clicked()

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
