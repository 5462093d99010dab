import QtQuick
import QtQuick.Controls.Basic
import Brimvale.UI

// A window in the interface's dark look: the DS background, and the stock controls'
// colours made from DS, so menus, tool tips, spinners, scroll bars and dialogs are dark
// too, whatever the desktop's own appearance.
ApplicationWindow {
    color: DS.darkBg1

    palette {
        window: DS.darkBg1
        windowText: DS.darkText
        base: DS.darkBg2
        alternateBase: DS.darkBg3
        text: DS.darkText
        button: DS.darkBg3
        buttonText: DS.darkText
        brightText: SystemColors.white
        light: DS.activeTabBg
        midlight: Qt.lighter(DS.activeTabBg, 1.25)
        mid: DS.darkBg3
        dark: DS.darkSecondary
        shadow: "black"
        highlight: DS.accentBlue
        highlightedText: SystemColors.white
        toolTipBase: DS.darkBg3
        toolTipText: DS.darkText
        placeholderText: SystemColors.secondaryLabel
        link: DS.accentBlue
        linkVisited: DS.accentBlue
    }
}
