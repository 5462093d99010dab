import QtQuick
import Brimvale.UI

// A round badge around a symbol that breathes while animated: the ring and the disc grow
// and fade, the symbol rocks. One phase runs from 0 (off) to 1 (on) and back, 1.1 seconds
// each way, and every value follows it.
Item {
    id: badge

    property string systemName
    property color color: DS.accentBlue
    property real size: 88
    property real iconSize: 38
    property bool animated: true
    property real phase: 0

    readonly property bool motionEnabled: Motion.enabled

    function mix(off, on) {
        return off + (on - off) * phase;
    }

    // Back to the off values at once, then breathe again if animated.
    function restartPulse() {
        pulse.stop();
        phase = 0;
        if (animated && Motion.enabled)
            pulse.start();
    }

    implicitWidth: size + 12
    implicitHeight: size + 12

    onAnimatedChanged: restartPulse()
    onMotionEnabledChanged: restartPulse()
    Component.onCompleted: restartPulse()

    SequentialAnimation {
        id: pulse

        loops: Animation.Infinite

        NumberAnimation {
            target: badge
            property: "phase"
            from: 0
            to: 1
            duration: 1100
            easing.type: Easing.InOutQuad
        }

        NumberAnimation {
            target: badge
            property: "phase"
            from: 1
            to: 0
            duration: 1100
            easing.type: Easing.InOutQuad
        }
    }

    // A 2-point stroke centred on a circle of size + 10.
    Rectangle {
        objectName: "pulseRing"
        anchors.centerIn: parent
        visible: badge.animated
        width: badge.size + 12
        height: width
        radius: width / 2
        color: "transparent"
        border.width: 2
        border.color: badge.color
        opacity: badge.mix(0.08, 0.35)
        scale: badge.mix(0.94, 1.08)
    }

    Rectangle {
        objectName: "pulseDisc"
        anchors.centerIn: parent
        width: badge.size
        height: width
        radius: width / 2
        opacity: badge.animated ? badge.mix(0.12, 0.24) : 0.18
        scale: badge.animated ? badge.mix(0.96, 1.04) : 1

        gradient: Gradient {
            GradientStop {
                position: 0
                color: Qt.lighter(badge.color, 1.3)
            }

            GradientStop {
                position: 1
                color: badge.color
            }
        }
    }

    SymbolImage {
        objectName: "pulseSymbol"
        anchors.centerIn: parent
        name: badge.systemName
        size: badge.iconSize
        color: badge.color
        gradient: true
        // Clockwise in Qt is positive: +6 on, -6 off and when still.
        rotation: badge.animated ? badge.mix(-6, 6) : -6
    }
}
