import QtQuick
import Brimvale.UI

// The large-file screen. Observes its model and never owns it.
Item {
    required property LargeFilesViewModel vm

    PageHeader {
        anchors.left: parent.left
        anchors.right: parent.right
        icon: "doc.fill"
        iconColor: SystemColors.purple
        title: qsTrId("largeFiles.title")
        subtitle: qsTrId("largeFiles.subtitle")
        showSafeMode: false
    }
}
