import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Brimvale.UI

// What the failure alert shows: its title, the lines in a scrolling box that grows up to a
// limit, and OK.
ColumnLayout {
    id: content

    property var lines: []

    signal acknowledged

    spacing: 10

    DSText {
        objectName: "alertTitle"
        Layout.fillWidth: true
        text: qsTrId("common.deleteFailed")
        font.pixelSize: 14
        font.weight: Font.DemiBold
        wrapMode: Text.Wrap
    }

    Flickable {
        id: scroller

        Layout.fillWidth: true
        Layout.preferredHeight: Math.min(message.implicitHeight, 260)
        contentWidth: width
        contentHeight: message.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        ScrollBar.vertical: ScrollBar {
            policy: scroller.contentHeight > scroller.height ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
        }

        DSText {
            id: message

            objectName: "alertMessage"
            width: scroller.width
            text: content.lines.join("\n")
            font.pixelSize: 12
            color: DS.darkSecondary
            wrapMode: Text.Wrap
        }
    }

    RowLayout {
        Layout.fillWidth: true
        Layout.topMargin: 8

        Item {
            Layout.fillWidth: true
        }

        IconTextButton {
            objectName: "alertOk"
            // The alert's one answer: Return or Space takes it as soon as it opens.
            focus: true
            text: qsTrId("common.ok")
            // The reasons, read after the alert's title when it opens on this button.
            Accessible.description: content.lines.join("\n")
            textSize: 13
            weight: Font.DemiBold
            foreground: SystemColors.white
            fill: DS.accentBlue
            leftPadding: 18
            rightPadding: 18
            topPadding: 6
            bottomPadding: 6
            radius: 7
            onClicked: content.acknowledged()
        }
    }
}
