import QtQuick
import QtQuick.Controls.Basic
import Brimvale.UI

// A menu of the window's menu bar, compact and dark.
Menu {
    topPadding: 4
    bottomPadding: 4

    delegate: AppMenuItem {}

    background: Rectangle {
        implicitWidth: 220
        radius: 6
        color: DS.darkBg2
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.1)
    }
}
