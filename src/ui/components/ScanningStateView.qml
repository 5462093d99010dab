import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Brimvale.UI

// The full busy block a screen shows in place of its list while it scans. Texts arrive
// already looked up; the subtitle is shown as it is.
Item {
    id: scanning

    property string icon
    property string title
    property string subtitle
    property color iconColor: DS.accentBlue
    property bool showsCancel: false
    // What Cancel does; without it there is no Cancel button.
    property var cancelAction: null

    readonly property bool cancelShown: showsCancel && typeof cancelAction === "function"

    implicitWidth: column.implicitWidth + 80
    implicitHeight: column.implicitHeight + 80

    ColumnLayout {
        id: column

        anchors.centerIn: parent
        width: Math.min(implicitWidth, Math.max(0, scanning.width - 80))
        spacing: 18

        PulsingIconBadge {
            objectName: "scanningBadge"
            Layout.alignment: Qt.AlignHCenter
            systemName: scanning.icon
            color: scanning.iconColor
            size: 88
            iconSize: 38
            animated: true
        }

        BusyIndicator {
            objectName: "scanningSpinner"
            Layout.alignment: Qt.AlignHCenter
            implicitWidth: 32
            implicitHeight: 32
            padding: 0
            running: true
        }

        ColumnLayout {
            Layout.alignment: Qt.AlignHCenter
            Layout.fillWidth: true
            spacing: 6

            ScanningLabel {
                objectName: "scanningTitle"
                Layout.alignment: Qt.AlignHCenter
                text: scanning.title
                style: ScanningLabel.Style.Title
            }

            DSText {
                objectName: "scanningSubtitle"
                Layout.alignment: Qt.AlignHCenter
                Layout.fillWidth: true
                Layout.maximumWidth: 420
                text: scanning.subtitle
                font.pixelSize: Typography.callout
                color: SystemColors.secondaryLabel
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }
        }

        Button {
            id: cancelButton

            objectName: "scanningCancel"
            Layout.alignment: Qt.AlignHCenter
            visible: scanning.cancelShown
            text: qsTrId("common.cancel")
            font.pixelSize: Typography.body
            focusPolicy: Qt.TabFocus
            Accessible.onPressAction: if (enabled) clicked()
            Keys.onReturnPressed: if (enabled) clicked()
            Keys.onEnterPressed: if (enabled) clicked()
            leftPadding: 12
            rightPadding: 12
            topPadding: 4
            bottomPadding: 4
            onClicked: {
                const cancel = scanning.cancelAction;
                cancel();
            }

            contentItem: DSText {
                text: cancelButton.text
                font: cancelButton.font
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }

            FocusRing {
                radius: 8
            }

            background: Rectangle {
                implicitHeight: 22
                radius: 6
                color: cancelButton.down ? Qt.rgba(1, 1, 1, 0.2) : Qt.rgba(1, 1, 1, 0.12)
                border.width: 0.5
                border.color: Qt.rgba(1, 1, 1, 0.18)
            }
        }
    }
}
