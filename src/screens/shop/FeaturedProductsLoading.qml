import QtQuick
import Tavirel

// The carousel while its products load: one block of its shape under a sweeping shine.
Shimmer {
    id: root

    Rectangle {
        width: root.width * (DesignScale.isLarge ? 0.5 : 0.85)
        height: Math.min(root.height, width / (DesignScale.isLarge ? 2.5 : 2.0))
        x: (root.width - width) / 2
        radius: Theme.cardRadius
        color: "black"
    }
}
