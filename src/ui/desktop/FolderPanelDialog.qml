import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Qt.labs.folderlistmodel
import Brimvale.UI

// The folder open panel: folders only, one at a time. It shows one folder's subfolders
// under a path bar; a click picks a subfolder, a double click (or Right, or Space) goes
// into it, the Up button (or Left, or Backspace) goes to the enclosing folder. Accepting
// takes the picked subfolder, or the folder shown when none is picked. Return accepts,
// Escape and Cancel decline. A Dialog, so that a screen reader hears it by its title.
Dialog {
    id: panel

    property string acceptLabel
    property url startFolder
    // The folder shown and the subfolder picked in it (empty when none is).
    property url currentFolder
    property url pickedFolder
    // Set only by the user, never by the list loading.
    property int pickedIndex: -1
    // A folder change whose listing has not yet been checked for emptiness.
    property bool emptyPending: false
    // The panel answers once, however it closes.
    property bool answered: false

    signal folderAccepted(url folder)
    signal declined

    function show() {
        panel.answered = false;
        goTo(startFolder);
        open();
    }

    function goTo(folder) {
        pickedIndex = -1;
        pickedFolder = "";
        currentFolder = folder;
        emptyPending = true;
        emptyCheck.restart();
    }

    // Once the folder is listed, however long that takes: an empty one is said to be empty.
    function checkEmpty() {
        if (!emptyPending || folders.status !== FolderListModel.Ready)
            return;
        emptyPending = false;
        if (panel.opened && folders.count === 0)
            announcement.say(qsTrId("panel.emptyFolder"));
    }

    function pick(index) {
        if (index < 0 || index >= folders.count)
            return;
        pickedIndex = index;
        pickedFolder = folders.get(index, "fileUrl");
        list.positionViewAtIndex(index, ListView.Contain);
        // The focus moves with the highlight, so that a screen reader reads the folder that
        // Return and Right take.
        const entry = list.itemAtIndex(index);
        if (entry && list.activeFocus)
            entry.forceActiveFocus(Qt.TabFocusReason);
    }

    // The enclosing folder of a file URL, or "" for the root. Worked out here rather than
    // read from the list, which learns it only once the folder is listed.
    function parentOf(folder) {
        const text = String(folder).replace(/\/+$/, "");
        const cut = text.lastIndexOf("/");
        if (cut < 0 || text.length <= "file://".length + 1)
            return "";
        return cut <= "file://".length ? "file:///" : text.slice(0, cut);
    }

    function goUp() {
        const up = parentOf(currentFolder);
        if (up.length > 0)
            goTo(up);
    }

    function enterPicked() {
        if (String(pickedFolder).length > 0)
            goTo(pickedFolder);
    }

    function acceptFolder() {
        panel.answered = true;
        close();
        folderAccepted(String(pickedFolder).length > 0 ? pickedFolder : currentFolder);
    }

    x: parent ? Math.round((parent.width - width) / 2) : 0
    y: parent ? Math.round((parent.height - height) / 2) : 0
    width: parent ? Math.min(560, parent.width - 40) : 560
    height: parent ? Math.min(440, parent.height - 40) : 440
    modal: true
    focus: true
    padding: 16
    closePolicy: Popup.CloseOnEscape
    // The title is drawn inside, above the path bar.
    header: null
    footer: null

    onOpened: list.forceActiveFocus()
    onClosed: {
        if (!panel.answered) {
            panel.answered = true;
            declined();
        }
    }

    FolderListModel {
        id: folders

        folder: panel.currentFolder
        showFiles: false
        showDirs: true
        showHidden: false
        showDotAndDotDot: false
        sortCaseSensitive: false

        onStatusChanged: panel.checkEmpty()
    }

    ReturnFocus {
        popup: panel
    }

    Announcement {
        id: announcement
    }

    // For a listing that was ready before the change was seen.
    Timer {
        id: emptyCheck

        interval: 300
        onTriggered: panel.checkEmpty()
    }

    background: Rectangle {
        radius: 12
        color: DS.darkBg2
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.12)
    }

    // A child rather than the contentItem, so that its parts can have ids.
    ColumnLayout {
        anchors.fill: parent
        spacing: 10

        Keys.onReturnPressed: panel.acceptFolder()
        Keys.onEnterPressed: panel.acceptFolder()

        DSText {
            objectName: "panelTitle"
            Layout.fillWidth: true
            text: panel.title
            font.pixelSize: 14
            font.weight: Font.DemiBold
            wrapMode: Text.Wrap
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 8

            IconTextButton {
                objectName: "panelUp"
                symbol: "arrow.up"
                helpText: qsTrId("panel.enclosingFolder")
                enabled: panel.parentOf(panel.currentFolder).length > 0
                leftPadding: 8
                rightPadding: 8
                topPadding: 6
                bottomPadding: 6
                radius: 7
                returnPresses: false
                onClicked: panel.goUp()
            }

            Rectangle {
                Layout.fillWidth: true
                implicitHeight: pathText.implicitHeight + 12
                radius: 7
                color: DS.darkBg3
                border.width: 0.5
                border.color: Qt.rgba(1, 1, 1, 0.18)

                DSText {
                    id: pathText

                    objectName: "panelPath"
                    anchors.fill: parent
                    anchors.leftMargin: 10
                    anchors.rightMargin: 10
                    verticalAlignment: Text.AlignVCenter
                    text: String(panel.currentFolder).length > 0 ? decodeURIComponent(String(panel.currentFolder).replace(/^file:\/\//, "")) : ""
                    font.family: "monospace"
                    font.pixelSize: 12
                    color: DS.darkText
                    elide: Text.ElideMiddle
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.fillHeight: true
            radius: 8
            color: DS.darkBg1
            border.width: 0.5
            border.color: Qt.rgba(1, 1, 1, 0.12)
            clip: true

            ListView {
                id: list

                objectName: "panelList"
                anchors.fill: parent
                anchors.margins: 4
                model: folders
                activeFocusOnTab: true
                keyNavigationEnabled: false
                boundsBehavior: Flickable.StopAtBounds
                Accessible.role: Accessible.List
                Accessible.name: panel.title
                Accessible.description: folders.status === FolderListModel.Ready && folders.count === 0 ? qsTrId("panel.emptyFolder") : ""
                ScrollBar.vertical: ScrollBar {}

                Keys.onDownPressed: panel.pick(panel.pickedIndex + 1)
                Keys.onUpPressed: panel.pick(Math.max(0, panel.pickedIndex - 1))
                Keys.onRightPressed: panel.enterPicked()
                Keys.onSpacePressed: panel.enterPicked()
                Keys.onLeftPressed: panel.goUp()
                Keys.onPressed: event => {
                    if (event.key === Qt.Key_Backspace) {
                        panel.goUp();
                        event.accepted = true;
                    }
                }

                FocusRing {
                    gap: 1
                    radius: 9
                    control: null
                    shown: list.activeFocus && panel.pickedIndex < 0
                }

                delegate: Rectangle {
                    id: entry

                    required property int index
                    required property string fileName
                    required property url fileUrl

                    readonly property bool picked: panel.pickedIndex === index

                    objectName: "panelEntry"
                    width: ListView.view.width
                    implicitHeight: 28
                    radius: 5
                    color: picked ? (list.activeFocus ? DS.accentBlue : DS.activeTabBg) : "transparent"
                    Accessible.role: Accessible.ListItem
                    Accessible.name: fileName
                    Accessible.focusable: true
                    Accessible.selectable: true
                    Accessible.selected: picked
                    Accessible.onPressAction: panel.pick(index)

                    Row {
                        anchors.verticalCenter: parent.verticalCenter
                        x: 8
                        spacing: 8

                        SymbolImage {
                            anchors.verticalCenter: parent.verticalCenter
                            name: "folder"
                            size: 13
                            color: entry.picked ? SystemColors.white : DS.darkSecondary
                        }

                        DSText {
                            anchors.verticalCenter: parent.verticalCenter
                            text: entry.fileName
                            font.pixelSize: 13
                            color: entry.picked ? SystemColors.white : DS.darkText
                        }
                    }

                    MouseArea {
                        anchors.fill: parent
                        onClicked: panel.pick(entry.index)
                        onDoubleClicked: panel.goTo(entry.fileUrl)
                    }
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 10

            Item {
                Layout.fillWidth: true
            }

            IconTextButton {
                objectName: "panelCancel"
                text: qsTrId("common.cancel")
                textSize: 13
                leftPadding: 14
                rightPadding: 14
                topPadding: 6
                bottomPadding: 6
                radius: 7
                returnPresses: false
                onClicked: panel.close()
            }

            IconTextButton {
                objectName: "panelAccept"
                text: panel.acceptLabel
                textSize: 13
                weight: Font.DemiBold
                foreground: SystemColors.white
                fill: DS.accentBlue
                leftPadding: 14
                rightPadding: 14
                topPadding: 6
                bottomPadding: 6
                radius: 7
                returnPresses: false
                onClicked: panel.acceptFolder()
            }
        }
    }
}
