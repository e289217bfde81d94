import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tavirel

// The Material busy indicator, drawn with BusyArc: it looks the same and costs one frame per
// display tick at most, also where swaps do not wait for the display.
BusyIndicator {
    id: control

    contentItem: BusyArc {
        implicitWidth: control.Material.touchTarget
        implicitHeight: control.Material.touchTarget
        color: control.Material.accentColor
        running: control.running
        opacity: control.running ? 1 : 0
        Behavior on opacity {
            NumberAnimation {
                duration: 250
            }
        }
    }
}
