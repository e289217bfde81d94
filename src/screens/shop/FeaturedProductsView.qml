import QtQuick
import QtQuick.Controls
import QtQuick.Window
import Tavirel

// The carousel of featured products: it advances every 3 seconds with an 800 ms slide, loops,
// and enlarges the centred card. It has no height until its list has at least one product; a
// failed load hides it.
Item {
    id: root

    // Whether the carousel's tab is the one shown; its clock also waits while the window is
    // minimised or hidden.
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
        windowVisibility: root.Window.visibility
        count: carousel.count
        // One card on (the path's offset falls by one); not while a hand moves it.
        onAdvance: {
            if (carousel.moving || slide.running)
                return
            slide.from = carousel.offset
            slide.to = Math.round(carousel.offset) - 1
            slide.start()
        }
    }

    // Fast out, slow in.
    NumberAnimation {
        id: slide

        target: carousel
        property: "offset"
        duration: ticker.slideDuration
        easing.type: Easing.BezierSpline
        easing.bezierCurve: [0.4, 0.0, 0.2, 1.0, 1.0, 1.0]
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
        // A hand that moved it gets a whole interval before the next slide.
        onMovementEnded: ticker.restart()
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
