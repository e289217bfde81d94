import QtQuick
import Qt5Compat.GraphicalEffects
import Tavirel

// An image from the network (through the disk cache) or from the application's assets, with
// the placeholder while there is none to show: for an empty path, while loading and on failure.
Item {
    id: root

    property string path
    property int fillMode: Image.PreserveAspectFit
    property bool rounded: true
    property real radius: 8
    readonly property int kind: ImageSources.kind(path)
    readonly property alias status: image.status
    readonly property bool showsPlaceholder: placeholder.visible

    // Assets report their own size: the image's implicit size follows its sourceSize, which
    // follows this item's size.
    readonly property size naturalSize: kind === ImageSources.Asset ? ImageSources.assetSize(path) : image.status === Image.Ready ? Qt.size(image.implicitWidth, image.implicitHeight) : Qt.size(64, 64)

    implicitWidth: naturalSize.width > 0 ? naturalSize.width : 64
    implicitHeight: naturalSize.height > 0 ? naturalSize.height : 64

    Image {
        id: image

        objectName: "image"
        anchors.fill: parent
        source: ImageSources.resolve(root.path)
        fillMode: root.fillMode
        asynchronous: root.kind === ImageSources.Network
        visible: status === Image.Ready
        // Vector artwork is drawn at the size it is shown.
        sourceSize: root.kind === ImageSources.Asset && root.width > 0 && root.height > 0
                    ? Qt.size(root.width, root.height) : undefined
        layer.enabled: root.rounded && root.kind === ImageSources.Asset
        layer.effect: OpacityMask {
            maskSource: Item {
                width: image.width
                height: image.height

                Rectangle {
                    anchors.centerIn: parent
                    width: image.paintedWidth
                    height: image.paintedHeight
                    radius: root.radius
                }
            }
        }
    }

    PlaceholderImage {
        id: placeholder

        objectName: "placeholder"
        anchors.fill: parent
        visible: image.status !== Image.Ready
        radius: root.radius
    }
}
