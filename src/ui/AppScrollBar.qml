import QtQuick
import QtQuick.Controls
import Tavirel

// The theme's scroll bar, for every scrolling view: a thumb in the primary colour, shown for as
// long as there is something to scroll (a desktop has no touch that would reveal it), and no track.
ScrollBar {
    id: control

    objectName: "appScrollBar"
    policy: ScrollBar.AlwaysOn
    minimumSize: 0.05

    contentItem: Rectangle {
        objectName: "scrollThumb"
        implicitWidth: control.interactive ? 6 : 4
        implicitHeight: control.interactive ? 6 : 4
        radius: Math.min(width, height) / 2
        color: Theme.primary
        // Nothing to scroll: nothing to show.
        visible: control.size < 1.0
        opacity: control.pressed ? 1 : control.hovered ? 0.9 : 0.75
    }

    background: Item {
        objectName: "scrollTrack"
    }
}
