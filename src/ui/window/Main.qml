import QtQuick
import QtQuick.Controls.Basic
import Brimvale.UI

// The application's one window: the menu bar and the root view.
DarkWindow {
    id: window

    required property RootController controller
    required property HelpCommands helpCommands

    title: "Brimvale"
    // The root view needs 860 by 620; the menu bar sits above it inside the window.
    minimumWidth: 860
    minimumHeight: 620 + (menuBar ? menuBar.height : 0)
    width: minimumWidth
    height: minimumHeight

    onVisibleChanged: {
        if (visible) {
            // Offscreen drawing has no window stack to raise into.
            if (Qt.platform.pluginName !== "offscreen")
                raise();
            requestActivate();
        }
    }

    menuBar: MenuBar {
        objectName: "menuBar"

        background: Rectangle {
            implicitHeight: 26
            color: DS.darkBg2
        }

        delegate: MenuBarItem {
            id: menuBarItem

            topPadding: 4
            bottomPadding: 4
            font.pixelSize: Typography.body
            Accessible.name: text.replace(/&(.)/g, "$1")

            background: Rectangle {
                implicitHeight: 26
                // Highlighted stays set after Escape closes the menu; only an open menu or
                // the pointer over the title lights it.
                color: menuBarItem.down || (menuBarItem.highlighted && (menuBarItem.hovered || (menuBarItem.menu !== null && menuBarItem.menu.visible))) ? DS.darkBg3 : "transparent"
            }
        }

        AppMenu {
            objectName: "fileMenu"
            title: qsTrId("menu.file")

            Action {
                text: qsTrId("menu.quit")
                shortcut: "Ctrl+Q"
                onTriggered: Qt.quit()
            }
        }

        AppMenu {
            id: helpMenu

            objectName: "helpMenu"
            title: qsTrId("menu.help")

            Instantiator {
                model: window.helpCommands.items

                delegate: AppMenuItem {
                    id: helpItem

                    required property int index
                    required property var modelData

                    text: qsTrId(helpItem.modelData.titleKey)
                    onTriggered: window.helpCommands.trigger(helpItem.index)
                }

                onObjectAdded: (index, object) => helpMenu.insertItem(index, object)
                onObjectRemoved: (index, object) => helpMenu.removeItem(object)
            }
        }
    }

    RootView {
        objectName: "rootView"
        anchors.fill: parent
        controller: window.controller
    }
}
