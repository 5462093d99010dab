import QtQuick
import Brimvale.UI

// An Android virtual device: its name and target, its size.
DevItemRow {
    // One map of DeveloperViewModel.avds.
    property var avd: ({})

    iconName: "ant.fill"
    iconColor: SystemColors.green
    iconFrameWidth: 18
    title: avd.name || ""
    detail: avd.target || ""
    accessibleDetail: (avd.target || "") + ", " + (avd.folder || "")
    sizeText: avd.formattedSize || ""
    sizeColor: avd.sizeColor || SystemColors.secondaryLabel
}
