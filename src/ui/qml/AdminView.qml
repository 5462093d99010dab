import QtQuick
import Brimvale.UI

// The admin screen. Observes its model and never owns it.
Item {
    required property AdminViewModel vm

    PageHeader {
        anchors.left: parent.left
        anchors.right: parent.right
        icon: "lock.shield.fill"
        iconColor: SystemColors.red
        title: qsTrId("admin.title")
        subtitle: qsTrId("admin.subtitle")
        showSafeMode: false
    }
}
