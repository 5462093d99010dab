import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Brimvale.UI

// One cleaning category: its checkbox, icon, name and risk, a line of description, and
// the figure and status of its last scan. A click on the row opens the category's findings
// when there is something to review and flips the checkbox otherwise; the checkbox always
// flips itself.
Item {
    id: row

    // The category's fixed texts and icon ({iconName, risk, nameKey, tooltipKey}).
    property var info: ({})
    // What the row shows now ({isOn, disabled, canOpenDetail, sizeText, sizeColor, hasStatus,
    // statusText, statusColor}).
    property var rowState: ({})

    readonly property bool isOn: rowState.isOn === true
    readonly property bool disabled: rowState.disabled === true
    readonly property bool canOpenDetail: rowState.canOpenDetail === true

    signal toggled(bool on)
    signal openDetail

    readonly property string title: qsTrId(info.nameKey || "")
    // The description, and the status line in full when the row's width cuts it.
    readonly property string fullHelp: statusLine.truncated ? qsTrId(info.tooltipKey || "") + "\n" + (rowState.statusText || "") : qsTrId(info.tooltipKey || "")

    implicitWidth: layout.implicitWidth + 28
    implicitHeight: layout.implicitHeight + 22
    opacity: isOn ? 1 : 0.55

    Accessible.role: Accessible.ListItem
    Accessible.name: (rowState.sizeText || "").length > 0 ? title + ", " + rowState.sizeText : title
    Accessible.description: fullHelp
    Accessible.onPressAction: hitArea.clicked(null)

    Rectangle {
        objectName: "rowFill"
        anchors.fill: parent
        radius: 10
        color: row.isOn ? Qt.rgba(DS.accentBlue.r, DS.accentBlue.g, DS.accentBlue.b, 0.06) : "transparent"
    }

    // Behind the checkbox, which takes its own clicks.
    MouseArea {
        id: hitArea

        objectName: "rowHitArea"
        anchors.fill: parent
        hoverEnabled: true
        onClicked: {
            if (row.disabled)
                return;
            if (row.canOpenDetail)
                row.openDetail();
            else
                row.toggled(!row.isOn);
        }
    }

    RowLayout {
        id: layout

        x: 14
        y: 11
        width: row.width - 28
        spacing: 12

        CustomCheckbox {
            objectName: "rowCheckbox"
            Layout.alignment: Qt.AlignVCenter
            enabled: !row.disabled
            checked: row.isOn
            // The row's figures, on the control that takes the focus.
            accessibleName: row.rowState.hasStatus === true && row.rowState.isScanning !== true ? row.title + ", " + (row.rowState.sizeText || "") : row.title
            accessibleDescription: [row.rowState.statusText || "", (row.info.risk || 0) !== 0 ? L10n.riskLabel(row.info.risk) : ""].filter(part => part.length > 0).join(", ")
            onToggled: checked => row.toggled(checked)
        }

        Rectangle {
            Layout.alignment: Qt.AlignVCenter
            implicitWidth: 32
            implicitHeight: 32
            radius: 9
            color: DS.darkBg3

            SymbolImage {
                anchors.centerIn: parent
                name: row.info.iconName || ""
                size: 15
                color: DS.darkSecondary
            }
        }

        ColumnLayout {
            Layout.alignment: Qt.AlignVCenter
            Layout.fillWidth: true
            Layout.minimumWidth: 0
            spacing: 2

            Item {
                objectName: "titleLine"
                Layout.fillWidth: true
                implicitHeight: name.implicitHeight

                DSText {
                    id: name

                    objectName: "rowName"
                    // Its own width, shortened only when the badge would not fit beside it.
                    width: Math.min(implicitWidth, parent.width - (risk.visible ? risk.width + 6 : 0))
                    text: row.title
                    font.pixelSize: 14
                    font.weight: Font.DemiBold
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }

                RiskBadge {
                    id: risk

                    objectName: "rowRisk"
                    x: name.width + 6
                    anchors.verticalCenter: name.verticalCenter
                    visible: (row.info.risk || 0) !== 0
                    risk: row.info.risk || 0
                }
            }

            DSText {
                objectName: "rowDescription"
                Layout.fillWidth: true
                text: qsTrId(row.info.tooltipKey || "")
                font.pixelSize: 12
                color: DS.darkSecondary
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }

        ColumnLayout {
            objectName: "rowTrailing"
            Layout.alignment: Qt.AlignVCenter
            Layout.minimumWidth: 96
            spacing: 2

            DSText {
                objectName: "rowSize"
                Layout.alignment: Qt.AlignRight
                text: row.rowState.sizeText || ""
                font.family: "monospace"
                font.pixelSize: 14
                font.weight: Font.DemiBold
                color: row.rowState.sizeColor || DS.darkSecondary
            }

            DSText {
                id: statusLine

                objectName: "rowStatus"
                Layout.alignment: Qt.AlignRight
                Layout.maximumWidth: 220
                visible: row.rowState.hasStatus === true
                text: row.rowState.statusText || ""
                font.pixelSize: 11
                color: row.rowState.statusColor || DS.darkSecondary
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }

        Item {
            Layout.alignment: Qt.AlignVCenter
            implicitWidth: 14
            implicitHeight: 14

            FocusButton {
                objectName: "rowChevron"
                anchors.fill: parent
                visible: row.canOpenDetail
                enabled: !row.disabled
                text: qsTrId("clean.row.openDetail")
                Accessible.name: L10n.format("clean.row.openDetailOf", [row.title])
                onClicked: row.openDetail()

                contentItem: SymbolImage {
                    name: "chevron.right"
                    size: 11
                    color: DS.darkSecondary
                }
            }
        }
    }

    HelpToolTip {
        objectName: "rowHelp"
        text: row.fullHelp
        visible: hitArea.containsMouse
    }
}
