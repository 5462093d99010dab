import QtQuick
import Brimvale.UI

// The Clean screen. Observes its model and never owns it.
Item {
    required property CleanerViewModel vm

    PageHeader {
        anchors.left: parent.left
        anchors.right: parent.right
        icon: "sparkles"
        iconColor: SystemColors.blue
        title: qsTrId("clean.title")
        subtitle: qsTrId("clean.subtitle")
        showSafeMode: false
    }
}
