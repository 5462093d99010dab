import QtQuick
import QtQuick.Controls.Basic
import Brimvale.UI

// A menu of the window's menu bar, compact and dark.
Menu {
    topPadding: 4
    bottomPadding: 4
    // Opens on its first item, so that a screen reader reads it and Return chooses it.
    onOpened: {
        currentIndex = 0;
        const first = itemAt(0);
        if (first)
            first.forceActiveFocus(Qt.TabFocusReason);
    }

    delegate: AppMenuItem {}

    background: Rectangle {
        implicitWidth: 220
        radius: 6
        color: DS.darkBg2
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.1)
    }
}
