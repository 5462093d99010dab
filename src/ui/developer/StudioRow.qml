import QtQuick
import Brimvale.UI

// An Android Studio installation: only listed, so it has no checkbox and ignores clicks.
DevItemRow {
    // One map of DeveloperViewModel.studioVersions.
    property var version: ({})

    hasCheckbox: false
    tintsSelection: false
    tapToggles: false
    iconName: "hammer.fill"
    iconColor: SystemColors.orange
    iconFrameWidth: 22
    textSpacing: 2
    title: version.label || ""
    hasDetail: version.hasPrefs === true
    detail: version.hasPrefs ? L10n.format("developer.prefs", [version.prefsName]) : ""
    sizeText: version.formattedSize || ""
    sizeColor: version.sizeColor || SystemColors.secondaryLabel
}
