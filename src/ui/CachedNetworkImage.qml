import QtQuick
import QtQuick.Window
import Qt5Compat.GraphicalEffects
import Tavirel

// An image from the network (through the disk cache) or from the application's assets, with
// the placeholder while there is none to show: for an empty path, while loading and on failure.
// Network images are decoded at the size they are drawn (see ImageSources.decodeSize), and asked
// for only once that size is known, so no full-size decode comes first.
Item {
    id: root

    property string path
    property int fillMode: Image.PreserveAspectFit
    property bool rounded: true
    property real radius: 8
    readonly property int kind: ImageSources.kind(path)
    readonly property alias status: image.status
    readonly property bool showsPlaceholder: placeholder.visible
    // In device pixels; invalid for assets and while this item has no size.
    readonly property size decodeSize: kind === ImageSources.Network
                                       ? ImageSources.decodeSize(width, height, Screen.devicePixelRatio)
                                       : Qt.size(-1, -1)

    // Assets report their own size: the image's implicit size follows its sourceSize, which
    // follows this item's size. A network image takes the size it is given: its decode follows
    // that size, so its own would feed back into it.
    readonly property size naturalSize: kind === ImageSources.Asset ? ImageSources.assetSize(path) : Qt.size(64, 64)

    implicitWidth: naturalSize.width > 0 ? naturalSize.width : 64
    implicitHeight: naturalSize.height > 0 ? naturalSize.height : 64

    Image {
        id: image

        // Qt decodes a PreserveAspectFit image large enough to cover its sourceSize, which for a
        // box of another shape is many more pixels than are drawn. A network image is therefore
        // decoded to fit inside the box (Stretch's rule: smaller, never larger) and fitted here.
        readonly property bool fitsHere: root.kind === ImageSources.Network && root.fillMode === Image.PreserveAspectFit
        readonly property real fitScale: implicitWidth > 0 && implicitHeight > 0
                                         ? Math.min(root.width / implicitWidth, root.height / implicitHeight) : 0
        // Shown once; a decode at a new size keeps the placeholder away while it runs.
        property string shownPath

        objectName: "image"
        anchors.centerIn: parent
        width: fitsHere ? implicitWidth * fitScale : root.width
        height: fitsHere ? implicitHeight * fitScale : root.height
        sourceSize: root.kind === ImageSources.Network ? root.decodeSize
                    // Vector artwork is drawn at the size it is shown.
                    : root.kind === ImageSources.Asset && root.width > 0 && root.height > 0
                      ? Qt.size(root.width, root.height) : undefined
        source: root.kind !== ImageSources.Network || root.decodeSize.width > 0 ? ImageSources.resolve(root.path) : ""
        fillMode: fitsHere ? Image.Stretch : root.fillMode
        asynchronous: root.kind === ImageSources.Network
        visible: status === Image.Ready
        onStatusChanged: if (status === Image.Ready) shownPath = root.path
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
                 && !(image.status === Image.Loading && image.shownPath === root.path && root.path !== "")
        radius: root.radius
    }
}
