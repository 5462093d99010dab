import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Brimvale.UI

// The panel of the safety badge: how the application keeps the user's data safe. Each
// part takes the keyboard focus in turn, so that a screen reader reads it.
Rectangle {
    id: panel

    // The first part takes the focus.
    function takeFocus() {
        const first = blockRepeater.itemAt(0);
        if (first)
            first.forceActiveFocus(Qt.TabFocusReason);
    }

    // A part of the text that Tab reaches: read by its title and its body.
    component ReadablePart: Control {
        id: part

        property string heading
        property string body

        focusPolicy: Qt.TabFocus
        padding: 0
        Accessible.role: Accessible.StaticText
        Accessible.name: heading.length > 0 ? heading : body
        Accessible.description: heading.length > 0 ? body : ""
        Accessible.focusable: true

        FocusRing {
            radius: 6
        }
    }

    // The popover around the panel rounds its corners.
    property real backgroundRadius: 0

    readonly property var blocks: [
        {
            icon: "lock.fill",
            tint: DS.accentGreen,
            titleKey: "safety.never.title",
            bodyKey: "safety.never.body"
        },
        {
            icon: "folder.fill",
            tint: DS.accentBlue,
            titleKey: "safety.userContent.title",
            bodyKey: "safety.userContent.body"
        },
        {
            icon: "trash.fill",
            tint: SystemColors.orange,
            titleKey: "safety.trash.title",
            bodyKey: "safety.trash.body"
        }
    ]

    implicitWidth: 380
    implicitHeight: column.implicitHeight + 32
    radius: backgroundRadius
    color: DS.darkBg2

    ColumnLayout {
        id: column

        x: 16
        y: 16
        width: panel.width - 32
        spacing: 14

        RowLayout {
            Layout.fillWidth: true
            spacing: 7

            SymbolImage {
                Layout.alignment: Qt.AlignVCenter
                name: "checkmark.shield.fill"
                size: 13
                color: DS.accentGreen
            }

            DSText {
                Layout.fillWidth: true
                text: qsTrId("safety.popover.title")
                font.pixelSize: 14
                font.weight: Font.DemiBold
                wrapMode: Text.Wrap
            }
        }

        Repeater {
            id: blockRepeater

            model: panel.blocks

            delegate: ReadablePart {
                id: block

                required property var modelData

                objectName: "safetyBlock"
                Layout.fillWidth: true
                heading: qsTrId(block.modelData.titleKey)
                body: qsTrId(block.modelData.bodyKey)

                contentItem: RowLayout {
                    spacing: 9

                    Item {
                        objectName: "blockIconColumn"
                        Layout.alignment: Qt.AlignTop
                        implicitWidth: 16
                        implicitHeight: childrenRect.height + 2

                        SymbolImage {
                            objectName: "blockIcon"
                            y: 2
                            anchors.horizontalCenter: parent.horizontalCenter
                            name: block.modelData.icon
                            size: 11
                            color: block.modelData.tint
                        }
                    }

                    ColumnLayout {
                        Layout.fillWidth: true
                        Layout.alignment: Qt.AlignTop
                        spacing: 2

                        DSText {
                            objectName: "blockTitle"
                            Layout.fillWidth: true
                            text: block.heading
                            font.pointSize: Typography.pointsForPixels(12.5)
                            font.weight: Font.DemiBold
                            wrapMode: Text.Wrap
                        }

                        DSText {
                            objectName: "blockBody"
                            Layout.fillWidth: true
                            text: block.body
                            font.pixelSize: 12
                            color: DS.darkSecondary
                            wrapMode: Text.Wrap
                        }
                    }
                }
            }
        }

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: Qt.rgba(1, 1, 1, 0.15)
        }

        ReadablePart {
            id: confirmPart

            Layout.fillWidth: true
            body: qsTrId("safety.confirm.body")

            contentItem: DSText {
                objectName: "confirmBody"
                text: confirmPart.body
                font.pixelSize: 12
                color: DS.darkSecondary
                wrapMode: Text.Wrap
            }
        }
    }
}
