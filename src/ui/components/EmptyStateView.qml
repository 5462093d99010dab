import QtQuick
import QtQuick.Layouts
import Brimvale.UI

// The centred message of a screen with nothing to list. Texts arrive already looked up.
Item {
    id: emptyState

    property string icon
    property string title
    property string subtitle
    property color iconColor: DS.darkSecondary

    // sRGB (0.604, 0.627, 0.69), the only place it is used.
    readonly property color titleColor: Qt.rgba(0.604, 0.627, 0.69, 1)

    implicitWidth: column.implicitWidth + 80
    implicitHeight: column.implicitHeight + 80

    ColumnLayout {
        id: column

        anchors.centerIn: parent
        width: Math.min(implicitWidth, Math.max(0, emptyState.width - 80))
        spacing: 14

        SymbolImage {
            objectName: "emptyIcon"
            Layout.alignment: Qt.AlignHCenter
            name: emptyState.icon
            size: 56
            color: emptyState.iconColor
            opacity: 0.45
        }

        DSText {
            objectName: "emptyTitle"
            Layout.alignment: Qt.AlignHCenter
            Layout.maximumWidth: Math.max(0, emptyState.width - 80)
            text: emptyState.title
            font.pixelSize: Typography.title3
            font.weight: Font.Medium
            color: emptyState.titleColor
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }

        DSText {
            objectName: "emptySubtitle"
            Layout.alignment: Qt.AlignHCenter
            Layout.maximumWidth: 420
            Layout.fillWidth: true
            visible: text.length > 0
            text: emptyState.subtitle
            font.pixelSize: Typography.callout
            color: DS.darkSecondary
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
    }
}
