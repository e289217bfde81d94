import QtQuick
import Tavirel

// A line of loading text: lineWidth wide (the full width when negative) and lineHeight tall,
// with 16 at the sides and 4 above and below. Shown under a Shimmer.
Item {
    id: root

    property real lineHeight: 12
    property real lineWidth: -1

    implicitWidth: (lineWidth < 0 ? 200 : lineWidth) + 32
    implicitHeight: lineHeight + 8

    Rectangle {
        // Anchored, so that a short line starts where text would: on the right in RTL.
        anchors.left: parent.left
        anchors.leftMargin: 16
        y: 4
        width: root.lineWidth < 0 ? root.width - 32 : Math.min(root.lineWidth, root.width - 32)
        height: root.lineHeight
        radius: Theme.cardRadius
        color: Theme.card
    }
}
