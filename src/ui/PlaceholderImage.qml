import QtQuick
import Qt5Compat.GraphicalEffects
import Tavirel

// The neutral picture shown where an image is missing or still loading: rounded corners,
// filling its box (cropped) unless told otherwise.
Image {
    id: root

    property real radius: 8

    source: ImageSources.placeholder
    fillMode: Image.PreserveAspectCrop
    sourceSize: Qt.size(Math.max(64, width), Math.max(64, height))
    layer.enabled: radius > 0
    layer.effect: OpacityMask {
        maskSource: Item {
            width: root.width
            height: root.height

            Rectangle {
                anchors.centerIn: parent
                width: Math.min(root.width, root.paintedWidth)
                height: Math.min(root.height, root.paintedHeight)
                radius: root.radius
            }
        }
    }
}
