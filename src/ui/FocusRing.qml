import QtQuick
import Tavirel

// The keyboard focus of a button whose style shows it too faintly: a ring in the theme's focus
// colour around the parent control while it has the focus from the keyboard. Drawn over the
// control and taking no input, so the control looks the same otherwise.
Rectangle {
    anchors.fill: parent
    anchors.margins: -2
    radius: 6
    color: "transparent"
    border.width: 2
    border.color: Theme.focusRing
    visible: parent && parent.visualFocus === true
}
