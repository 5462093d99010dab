import QtQuick
import QtQuick.Controls.Basic
import Brimvale.UI

// One section pill of the section bar: a page tab for the keyboard and screen readers.
TabButton {
    id: pill

    required property string section
    required property string titleKey
    required property string helpKey
    required property string iconName
    property bool isSelected: false

    readonly property color foreground: isSelected ? DS.darkText : DS.darkSecondary

    objectName: "pill_" + section
    hoverEnabled: true
    // The selection is the controller's; the pill only asks for it.
    checkable: false
    focusPolicy: Qt.TabFocus
    text: qsTrId(titleKey)
    Accessible.description: qsTrId(helpKey)
    Accessible.selectable: true
    Accessible.selected: isSelected
    Accessible.onPressAction: clicked()
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
    leftPadding: 14
    rightPadding: 14
    topPadding: 7
    bottomPadding: 7

    contentItem: Row {
        spacing: 7

        SymbolImage {
            anchors.verticalCenter: parent.verticalCenter
            name: pill.iconName
            size: 13
            color: pill.foreground
        }

        DSText {
            anchors.verticalCenter: parent.verticalCenter
            text: pill.text
            font.pixelSize: 13
            font.weight: Font.Medium
            color: pill.foreground

            Behavior on color {
                enabled: Motion.enabled

                ColorAnimation {
                    duration: 150
                    easing.type: Easing.InOutQuad
                }
            }
        }
    }

    background: Rectangle {
        radius: 9
        color: pill.isSelected ? DS.activeTabBg : Qt.rgba(DS.activeTabBg.r, DS.activeTabBg.g, DS.activeTabBg.b, 0)

        Behavior on color {
            enabled: Motion.enabled

            ColorAnimation {
                duration: 150
                easing.type: Easing.InOutQuad
            }
        }
    }

    HelpToolTip {
        text: qsTrId(pill.helpKey)
        visible: pill.hovered
    }

    FocusRing {
        radius: 11
    }
}
