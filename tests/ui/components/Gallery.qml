import QtQuick
import QtQuick.Layouts
import Brimvale.UI

// Every shared component in its states, on one page, for a person to look at.
DarkWindow {
    id: gallery

    width: 1280
    height: 1640
    visible: true
    title: "Gallery"

    component Caption: Text {
        color: "#6f7480"
        font.pixelSize: 11
        font.family: "DejaVu Sans Mono"
    }

    component Cell: Rectangle {
        default property alias content: holder.data
        property string caption

        color: DS.darkBg1
        border.width: 1
        border.color: "#22252e"
        implicitWidth: holder.childrenRect.width + 24
        implicitHeight: holder.childrenRect.height + 40

        Caption {
            x: 8
            y: 6
            text: parent.caption
        }

        Item {
            id: holder

            x: 12
            y: 28
            width: parent.width - 24
            height: childrenRect.height
        }
    }

    Component.onCompleted: Qt.callLater(() => {
        badgeOn.phase = 1;
        badgeHalf.phase = 0.5;
    })

    ColumnLayout {
        x: 16
        y: 16
        width: gallery.width - 32
        spacing: 12

        RowLayout {
            spacing: 12

            Cell {
                caption: "PageHeader · showSafeMode false"
                Layout.preferredWidth: 600

                PageHeader {
                    width: 576
                    icon: "sparkles"
                    iconColor: SystemColors.blue
                    title: qsTrId("clean.title")
                    subtitle: qsTrId("clean.subtitle")
                }
            }

            Cell {
                caption: "PageHeader · showSafeMode true, long subtitle wraps"
                Layout.preferredWidth: 620

                PageHeader {
                    width: 596
                    icon: "lock.shield.fill"
                    iconColor: SystemColors.red
                    title: qsTrId("admin.title")
                    subtitle: "A subtitle long enough to wrap onto a second line, with the tile staying centred on the text."
                    showSafeMode: true
                }
            }
        }

        RowLayout {
            spacing: 12

            Cell {
                caption: "PageHeader · doc.fill purple, iphone.gen3 orange"
                Layout.preferredWidth: 600

                Column {
                    PageHeader {
                        width: 576
                        icon: "doc.fill"
                        iconColor: SystemColors.purple
                        title: qsTrId("largeFiles.title")
                        subtitle: qsTrId("largeFiles.subtitle")
                    }

                    PageHeader {
                        width: 576
                        icon: "iphone.gen3"
                        iconColor: SystemColors.orange
                        title: qsTrId("developer.title")
                        subtitle: qsTrId("developer.subtitle")
                    }
                }
            }

            Cell {
                caption: "RiskBadge · CustomCheckbox · CardBackground · L10nLabel"
                Layout.preferredWidth: 620

                Column {
                    spacing: 14

                    Row {
                        spacing: 10

                        RiskBadge {
                            risk: 0
                        }

                        RiskBadge {
                            risk: 1
                        }

                        RiskBadge {
                            risk: 2
                        }
                    }

                    Row {
                        spacing: 18

                        CustomCheckbox {
                            checked: false
                        }

                        CustomCheckbox {
                            checked: true
                        }

                        CustomCheckbox {
                            checked: false
                            text: "Off, with label"
                        }

                        CustomCheckbox {
                            checked: true
                            text: "On, with label"
                        }

                        CustomCheckbox {
                            checked: true
                            enabled: false
                            opacity: 0.5
                            text: "Disabled"
                        }
                    }

                    Row {
                        spacing: 14

                        CardBackground {
                            contentItem: Item {
                                implicitWidth: 200
                                implicitHeight: 64

                                DSText {
                                    anchors.centerIn: parent
                                    text: "Card, plain"
                                }
                            }
                        }

                        CardBackground {
                            highlighted: true
                            contentItem: Item {
                                implicitWidth: 200
                                implicitHeight: 64

                                DSText {
                                    anchors.centerIn: parent
                                    text: "Card, highlighted"
                                }
                            }
                        }
                    }

                    L10nLabel {
                        key: "common.cancel"
                        systemImage: "xmark"
                        color: DS.darkSecondary
                    }
                }
            }
        }

        RowLayout {
            spacing: 12

            Cell {
                caption: "EmptyStateView · with subtitle"
                Layout.preferredWidth: 600

                EmptyStateView {
                    width: 576
                    height: 280
                    icon: "doc.fill"
                    iconColor: SystemColors.purple
                    title: "No large files found"
                    subtitle: "Nothing in this folder is larger than the threshold. Lower the threshold or choose another folder to look again."
                }
            }

            Cell {
                caption: "EmptyStateView · empty subtitle"
                Layout.preferredWidth: 620

                EmptyStateView {
                    width: 596
                    height: 280
                    icon: "iphone.gen3"
                    iconColor: SystemColors.orange
                    title: "Nothing to show"
                }
            }
        }

        RowLayout {
            spacing: 12

            Cell {
                caption: "ScanningLabel · dotCount 0, 1, 2, 3 · title and callout"
                Layout.preferredWidth: 600

                Grid {
                    columns: 4
                    columnSpacing: 24
                    rowSpacing: 10

                    Repeater {
                        model: 8

                        delegate: ScanningLabel {
                            required property int index

                            text: "Scanning…"
                            style: index < 4 ? ScanningLabel.Style.Title : ScanningLabel.Style.Callout
                            dotCount: index % 4
                        }
                    }
                }
            }

            Cell {
                caption: "PulsingIconBadge · still · animated off · half · on · 34/16"
                Layout.preferredWidth: 620

                Row {
                    spacing: 12

                    PulsingIconBadge {
                        systemName: "magnifyingglass"
                        color: SystemColors.purple
                        animated: false
                    }

                    PulsingIconBadge {
                        systemName: "magnifyingglass"
                        color: SystemColors.purple
                        animated: true
                    }

                    PulsingIconBadge {
                        id: badgeHalf

                        systemName: "magnifyingglass"
                        color: SystemColors.purple
                        animated: true
                    }

                    PulsingIconBadge {
                        id: badgeOn

                        systemName: "magnifyingglass"
                        color: SystemColors.purple
                        animated: true
                    }

                    PulsingIconBadge {
                        anchors.verticalCenter: parent.verticalCenter
                        systemName: "sparkles"
                        color: DS.accentBlue
                        size: 34
                        iconSize: 16
                        animated: true
                    }
                }
            }
        }

        RowLayout {
            spacing: 12

            Cell {
                caption: "ScanningStateView · with Cancel"
                Layout.preferredWidth: 600

                ScanningStateView {
                    width: 576
                    height: 330
                    icon: "magnifyingglass"
                    title: "Scanning…"
                    subtitle: "Looking for large files in your home folder. This can take a while on a large disk with many small files."
                    iconColor: SystemColors.purple
                    showsCancel: true
                    cancelAction: function () {}
                }
            }

            Cell {
                caption: "ScanningStateView · showsCancel without an action: no button"
                Layout.preferredWidth: 620

                ScanningStateView {
                    width: 596
                    height: 330
                    icon: "iphone.gen3"
                    title: "Reading simulators..."
                    subtitle: "Listing devices and runtimes."
                    iconColor: SystemColors.orange
                    showsCancel: true
                }
            }
        }

        RowLayout {
            spacing: 12

            Cell {
                caption: "SnapshotWarningBanner · count 0 · count 123456789 at 340 wide"
                Layout.preferredWidth: 600

                Column {
                    spacing: 12

                    SnapshotWarningBanner {
                        width: 576
                        count: 0
                    }

                    SnapshotWarningBanner {
                        width: 340
                        count: 123456789
                    }
                }
            }

            Cell {
                caption: "SafetyInfoPopover"
                Layout.preferredWidth: 620

                SafetyInfoPopover {}
            }
        }
    }
}
