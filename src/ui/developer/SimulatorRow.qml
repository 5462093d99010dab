import QtQuick
import Brimvale.UI

// A simulator device: its name and runtime, whether it is shut down, its size.
DevItemRow {
    // One map of DeveloperViewModel.simulators.
    property var sim: ({})
    // Another device of the list has the same name.
    property bool sharesTitle: false

    iconName: "iphone"
    iconColor: SystemColors.blue
    iconFrameWidth: 18
    title: sim.name || ""
    detail: sim.runtimeDisplay || ""
    // Two devices may share a name: the runtime and the identifier tell them apart.
    accessibleDetail: (sim.runtimeDisplay || "") + ", " + (sim.id || "")
    accessibleTitle: sharesTitle ? (sim.name || "") + ", " + (sim.runtimeDisplay || "") + ", " + (sim.id || "") : (sim.name || "")
    stateText: sim.isShutdown ? qsTrId("developer.sim.shutdown") : qsTrId("developer.sim.booted")
    stateColor: sim.isShutdown ? SystemColors.secondaryLabel : SystemColors.green
    sizeText: sim.formattedSize || ""
    sizeColor: sim.sizeColor || SystemColors.secondaryLabel
}
