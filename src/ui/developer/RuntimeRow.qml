import QtQuick
import Brimvale.UI

// A simulator runtime that no device uses. Its selection shows in the checkbox alone.
DevItemRow {
    // One map of DeveloperViewModel.orphanedRuntimes.
    property var runtime: ({})
    // Another runtime of the list has the same name.
    property bool sharesTitle: false

    tintsSelection: false
    iconName: "square.stack.3d.up"
    iconColor: DS.darkSecondary
    iconOnTile: true
    textSpacing: 2
    title: runtime.name || ""
    accessibleTitle: sharesTitle ? (runtime.name || "") + ", " + (runtime.id || "") : (runtime.name || "")
    titleSize: 14
    titleColor: DS.darkText
    detail: qsTrId("developer.runtime.noDevices")
    detailSize: 12
    detailColor: DS.darkSecondary
    sizeText: runtime.formattedSize || ""
    sizeColor: runtime.sizeColor || SystemColors.secondaryLabel
    sizeTextSize: 13
    sizeWeight: Font.Medium
    sizeMinimumWidth: 0
    hasReveal: false
    verticalPadding: 8
}
