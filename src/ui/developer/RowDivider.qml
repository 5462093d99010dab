import QtQuick
import QtQuick.Layouts
import Brimvale.UI

// The line between two rows of a developer card, indented past the row's leading controls.
Rectangle {
    objectName: "rowDivider"
    Layout.fillWidth: true
    Layout.leftMargin: 48
    implicitHeight: 1
    color: SystemColors.separator
}
