import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tavirel

// The theme's slider: a round handle of the theme's radius with no ripple or overlay around it,
// on a thin track whose covered part is in the accent colour.
Slider {
    id: control

    readonly property color _active: enabled ? Material.accentColor : Theme.hint

    objectName: "appSlider"

    handle: Rectangle {
        objectName: "sliderHandle"
        x: control.leftPadding + (control.horizontal ? control.visualPosition * (control.availableWidth - width)
                                                     : (control.availableWidth - width) / 2)
        y: control.topPadding + (control.horizontal ? (control.availableHeight - height) / 2
                                                    : control.visualPosition * (control.availableHeight - height))
        implicitWidth: 2 * Theme.sliderThumbRadius
        implicitHeight: 2 * Theme.sliderThumbRadius
        radius: Theme.sliderThumbRadius
        color: control._active
        // The keyboard focus, which the style would show with its overlay.
        border.width: control.visualFocus ? 2 : 0
        border.color: Theme.focusRing
    }

    background: Rectangle {
        x: control.leftPadding + (control.horizontal ? 0 : (control.availableWidth - width) / 2)
        y: control.topPadding + (control.horizontal ? (control.availableHeight - height) / 2 : 0)
        implicitWidth: control.horizontal ? 200 : 4
        implicitHeight: control.horizontal ? 4 : 200
        width: control.horizontal ? control.availableWidth : implicitWidth
        height: control.horizontal ? implicitHeight : control.availableHeight
        radius: 2
        color: Qt.rgba(control._active.r, control._active.g, control._active.b, 0.3)
        scale: control.horizontal && control.mirrored ? -1 : 1

        Rectangle {
            x: control.horizontal ? 0 : (parent.width - width) / 2
            y: control.horizontal ? (parent.height - height) / 2 : control.visualPosition * parent.height
            width: control.horizontal ? control.position * parent.width : 4
            height: control.horizontal ? 4 : (1 - control.position) * parent.height
            radius: 2
            color: control._active
        }
    }
}
