import QtQuick
import QtQuick.Layouts
import Brimvale.UI

// The orange notice above the Clean screen's results while local snapshots may keep
// freed space from showing. Takes the full width offered; its width never depends on
// the count or the texts, which wrap instead.
Item {
    id: banner

    // The number of local snapshots, shown as given (0 included).
    property real count: 0

    implicitWidth: 16 + 18 + 12 + 16
    implicitHeight: row.implicitHeight + 32

    Rectangle {
        anchors.fill: parent
        radius: 14
        color: Qt.rgba(SystemColors.orange.r, SystemColors.orange.g, SystemColors.orange.b, 0.08)
        border.width: 1
        border.color: Qt.rgba(SystemColors.orange.r, SystemColors.orange.g, SystemColors.orange.b, 0.3)
    }

    RowLayout {
        id: row

        x: 16
        y: 16
        width: banner.width - 32
        spacing: 12

        SymbolImage {
            Layout.alignment: Qt.AlignTop
            name: "clock.badge.exclamationmark"
            size: 18
            color: SystemColors.orange
        }

        ColumnLayout {
            Layout.alignment: Qt.AlignTop
            Layout.fillWidth: true
            Layout.minimumWidth: 0
            spacing: 3

            DSText {
                objectName: "bannerTitle"
                Layout.fillWidth: true
                text: qsTrId("snapshot.banner.title")
                font.pixelSize: 14
                font.weight: Font.DemiBold
                wrapMode: Text.Wrap
            }

            DSText {
                objectName: "bannerBody"
                Layout.fillWidth: true
                text: L10n.plural("snapshot.banner.body", [banner.count])
                font.pointSize: Typography.pointsForPixels(12.5)
                color: DS.darkSecondary
                wrapMode: Text.Wrap
            }
        }
    }

    HoverHandler {
        id: hover
    }

    HelpToolTip {
        text: qsTrId("snapshot.banner.help")
        visible: hover.hovered
    }
}
