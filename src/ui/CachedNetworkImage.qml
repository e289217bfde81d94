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

    implicitWidth: image.status === Image.Ready ? image.implicitWidth : 64
    implicitHeight: image.status === Image.Ready ? image.implicitHeight : 64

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
