import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Brimvale.UI

// A scan tile of the developer screen: an icon tile, a title over a subtitle, and a trailing
// mark that tells whether the last scan found something. Texts arrive already looked up.
Item {
    id: tile

    property string icon
    property string title
    property string subtitle
    property bool isLoading: false
    property bool hasResults: false
    property bool disabled: false

    // "none" while loading, then "checkmark" or "chevron".
    readonly property string trailingMark: isLoading ? "none" : hasResults ? "checkmark" : "chevron"

    signal clicked

    // The tile takes the keyboard focus, with its ring.
    function takeFocus() {
        button.forceActiveFocus(Qt.TabFocusReason);
    }

    implicitWidth: row.implicitWidth + 40
    implicitHeight: row.implicitHeight + 36
    // The platform's dimmed look of a disabled button.
    opacity: tile.disabled ? 0.55 : button.down ? 0.85 : 1

    // The whole tile is the button; the label lies on top and takes no clicks.
    FocusButton {
        id: button

        objectName: "tileButton"
        anchors.fill: parent
        // Disabled only in what it does: a disabled button would give up the keyboard
        // focus while its own scan runs, and Qt would not tell a screen reader either.
        hoverEnabled: true
        padding: 0
        focusRadius: 16
        text: tile.title
        Accessible.description: tile.subtitle
        onClicked: if (!tile.disabled)
            tile.clicked()

        background: Rectangle {
            radius: 16
            color: DS.darkBg2
            border.width: 0.5
            border.color: DS.darkBorder
        }
    }

    RowLayout {
        id: row

        anchors.fill: parent
        anchors.leftMargin: 20
        anchors.rightMargin: 20
        anchors.topMargin: 18
        anchors.bottomMargin: 18
        spacing: 14

        Rectangle {
            objectName: "iconTile"
            Layout.alignment: Qt.AlignVCenter
            implicitWidth: 42
            implicitHeight: 42
            radius: 12
            color: DS.darkBg3

            BusyIndicator {
                objectName: "tileSpinner"
                anchors.centerIn: parent
                visible: tile.isLoading
                running: tile.isLoading
                implicitWidth: 20
                implicitHeight: 20
                padding: 0
            }

            SymbolImage {
                objectName: "tileIcon"
                anchors.centerIn: parent
                visible: !tile.isLoading
                name: tile.icon
                size: 19
                color: DS.darkSecondary
            }
        }

        ColumnLayout {
            Layout.alignment: Qt.AlignVCenter
            Layout.fillWidth: true
            Layout.minimumWidth: 0
            spacing: 2

            DSText {
                objectName: "tileTitle"
                Layout.fillWidth: true
                text: tile.title
                font.pointSize: Typography.pointsForPixels(15.5)
                font.weight: Font.DemiBold
                elide: Text.ElideRight
            }

            DSText {
                objectName: "tileSubtitle"
                Layout.fillWidth: true
                text: tile.subtitle
                font.pixelSize: 13
                color: DS.darkSecondary
                elide: Text.ElideRight
            }
        }

        SymbolImage {
            objectName: "tileCheckmark"
            Layout.alignment: Qt.AlignVCenter
            visible: tile.trailingMark === "checkmark"
            name: "checkmark"
            size: 16
            color: DS.accentGreen
        }

        SymbolImage {
            objectName: "tileChevron"
            Layout.alignment: Qt.AlignVCenter
            visible: tile.trailingMark === "chevron"
            name: "chevron.right"
            size: 14
            color: Qt.rgba(0.353, 0.373, 0.431, 1)
        }
    }

    HelpToolTip {
        text: tile.subtitle
        visible: button.hovered && tile.subtitle.length > 0
    }
}
