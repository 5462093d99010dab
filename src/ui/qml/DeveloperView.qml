import QtQuick
import Brimvale.UI

// The developer screen. Observes its model and never owns it. openClean asks the root
// view to show the Clean screen.
Item {
    required property DeveloperViewModel vm

    signal openClean

    PageHeader {
        anchors.left: parent.left
        anchors.right: parent.right
        icon: "iphone.gen3"
        iconColor: SystemColors.orange
        title: qsTrId("developer.title")
        subtitle: qsTrId("developer.subtitle")
        showSafeMode: false
    }
}
