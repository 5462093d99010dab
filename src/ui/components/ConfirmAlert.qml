import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Brimvale.UI

// A modal confirmation: a title, a message, Cancel and one confirming button. The
// confirming button is red when it destroys something; such an alert opens with the
// keyboard focus on Cancel, so that no stray key press destroys anything, and the
// destroying button is reached with Tab. Return and Space press the focused button, Escape
// and Cancel only close it. A Dialog, so that a screen reader hears it by its title; the
// button that takes the focus carries the message, which is read after the title.
Dialog {
    id: alert

    property string message
    property string confirmText: qsTrId("common.delete")
    property bool destructive: true
    // Opens with the focus on Cancel: every destructive alert, and any other whose action
    // should not follow a stray key press.
    property bool guarded: destructive

    signal confirmed

    function confirm() {
        alert.confirmed();
        alert.close();
    }

    // The confirming button shows its focus ring when the alert was asked for from the
    // keyboard, that is while a control held keyboard focus.
    property bool openedFromKeyboard: false

    onAboutToShow: {
        const asking = parent ? parent.Window.activeFocusItem : null;
        const keyboardReasons = [Qt.TabFocusReason, Qt.BacktabFocusReason, Qt.ShortcutFocusReason, Qt.PopupFocusReason];
        openedFromKeyboard = asking !== null && keyboardReasons.indexOf(asking.focusReason) >= 0;
    }
    onOpened: (guarded ? cancelButton : confirmButton).forceActiveFocus(openedFromKeyboard ? Qt.TabFocusReason : Qt.OtherFocusReason)

    // Centred on the screen that shows it.
    x: parent ? Math.round((parent.width - width) / 2) : 0
    y: parent ? Math.round((parent.height - height) / 2) : 0
    width: 360
    modal: true
    focus: true
    padding: 20
    closePolicy: Popup.CloseOnEscape
    // The title is drawn inside, with the message; the dialog's own header stays empty.
    header: null
    footer: null

    ReturnFocus {
        popup: alert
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

        DSText {
            objectName: "alertTitle"
            Layout.fillWidth: true
            text: alert.title
            font.pixelSize: 14
            font.weight: Font.DemiBold
            wrapMode: Text.Wrap
        }

        DSText {
            objectName: "alertMessage"
            Layout.fillWidth: true
            text: alert.message
            font.pixelSize: 12
            color: DS.darkSecondary
            wrapMode: Text.Wrap
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.topMargin: 8
            spacing: 10

            Item {
                Layout.fillWidth: true
            }

            IconTextButton {
                id: cancelButton

                objectName: "alertCancel"
                text: qsTrId("common.cancel")
                textSize: 13
                leftPadding: 14
                rightPadding: 14
                topPadding: 6
                bottomPadding: 6
                radius: 7
                Accessible.description: alert.guarded ? alert.message : ""
                onClicked: alert.close()
            }

            IconTextButton {
                id: confirmButton

                objectName: "alertConfirm"
                text: alert.confirmText
                textSize: 13
                weight: Font.DemiBold
                foreground: SystemColors.white
                fill: alert.destructive ? SystemColors.destructiveRed : DS.accentBlue
                leftPadding: 14
                rightPadding: 14
                topPadding: 6
                bottomPadding: 6
                radius: 7
                Accessible.description: alert.guarded ? "" : alert.message
                onClicked: alert.confirm()
            }
        }
    }
}
