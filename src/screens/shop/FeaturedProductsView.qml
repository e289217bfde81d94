import QtQuick
import QtQuick.Controls
import Tavirel

// The carousel of featured products: it advances every 3 seconds with an 800 ms slide, loops,
// and enlarges the centred card. It has no height until its list has at least one product; a
// failed load hides it.
Item {
    id: root

    // Whether the carousel is on screen (tab shown, window not minimised): its clock runs only then.
    property bool shown: false
    readonly property alias featured: featured
    readonly property alias ticker: ticker

    implicitHeight: featured.expanded ? 300 : featured.showsPlaceholder ? 300 : 0
    height: implicitHeight
    clip: true

    FeaturedProducts {
        id: featured
    }
    // Loads when first on screen, not while its tab waits behind another.
    onShownChanged: if (shown) featured.start()
    Component.onCompleted: Qt.callLater(() => { if (root.shown) featured.start() })

    CarouselTicker {
        id: ticker
        shown: root.shown && featured.expanded
        count: carousel.count
        onAdvance: carousel.incrementCurrentIndex()
    }

    FeaturedProductsLoading {
        visible: featured.showsPlaceholder
        active: visible
        anchors.fill: parent
        anchors.topMargin: 70
        anchors.bottomMargin: 8
    }

    PathView {
        id: carousel

        objectName: "featuredCarousel"
        readonly property real cardWidth: width * (DesignScale.isLarge ? 0.5 : 0.85)
        readonly property real ratio: DesignScale.isLarge ? 2.5 : 2.0

        visible: featured.expanded
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: parent.top
        anchors.topMargin: 70
        width: parent.width
        height: Math.min(parent.height - 78, width / ratio)
        model: featured.products
        pathItemCount: Math.min(count, 3)
        preferredHighlightBegin: 0.5
        preferredHighlightEnd: 0.5
        highlightRangeMode: PathView.StrictlyEnforceRange
        highlightMoveDuration: 800
        snapMode: PathView.SnapOneItem
        // Fast out, slow in.
        Behavior on offset {
            enabled: false
        }
        path: Path {
            startX: -carousel.cardWidth / 2
            startY: carousel.height / 2
            PathAttribute { name: "cardScale"; value: 0.85 }
            PathLine { x: carousel.width / 2; y: carousel.height / 2 }
            PathAttribute { name: "cardScale"; value: 1.0 }
            PathLine { x: carousel.width + carousel.cardWidth / 2; y: carousel.height / 2 }
            PathAttribute { name: "cardScale"; value: 0.85 }
        }

        delegate: Item {
            id: slot

            required property var modelData
            required property int index

            width: carousel.cardWidth
            height: Math.min(carousel.height, 170)
            scale: PathView.cardScale !== undefined ? PathView.cardScale : 0.85
            z: PathView.isCurrentItem ? 1 : 0

            ProductCard {
                anchors.fill: parent
                anchors.margins: 4
                product: slot.modelData
                position: 0
            }
        }
    }
}
