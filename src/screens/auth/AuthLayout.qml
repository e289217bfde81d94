import QtQuick
import QtQuick.Controls
import Qt5Compat.GraphicalEffects
import Tavirel

// The frame of the account forms: the artwork over the theme's background, and a scrolling
// column with an optional title, the card with the round logo badge on its top edge, and
// optional content below the card. Whatever gets the keyboard focus is scrolled into view.
Item {
    id: root

    // The card's content, laid out top to bottom.
    default property alias content: cardColumn.data
    // Above the card.
    property alias header: headerColumn.data
    // Below the card.
    property alias footer: footerColumn.data

    readonly property real cardWidth: card.width

    Rectangle {
        anchors.fill: parent
        color: Theme.background
    }
    Image {
        objectName: "authBackground"
        anchors.fill: parent
        source: ImageSources.resolve("assets/images/bg_login.jpg")
        // The artwork is taller than wide; drawn as wide as the window (or as the crop needs),
        // it covers the window from the top.
        sourceSize.width: Math.ceil(Math.max(width, height * 0.8))
        fillMode: Image.PreserveAspectCrop
        verticalAlignment: Image.AlignTop
        asynchronous: false
        // The artwork is drawn for light pages; in the dark only its shapes show through.
        opacity: Theme.dark ? 0.12 : 1
    }

    Flickable {
        id: flick

        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight + 32
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: AppScrollBar {}

        Column {
            id: column

            anchors.horizontalCenter: parent.horizontalCenter
            y: 16
            // A narrow window keeps a little of the artwork beside the card.
            width: Math.min(flick.width - 16, 900)
            spacing: 0

            Column {
                id: headerColumn

                width: parent.width
                spacing: 0
            }

            Item {
                id: cardSlot

                width: parent.width
                height: card.y + card.height

                Rectangle {
                    id: cardShadow

                    anchors.fill: card
                    radius: card.radius
                    color: card.color
                    layer.enabled: true
                    layer.effect: DropShadow {
                        verticalOffset: 2
                        radius: 12
                        samples: 25
                        // Drawn once, not blurred anew on every frame (the caret's blink draws
                        // the window twice a second).
                        cached: true
                        color: Theme.dark ? "#60000000" : "#26000000"
                    }
                }
                Rectangle {
                    id: card

                    objectName: "authCard"
                    y: 55
                    width: parent.width
                    height: cardColumn.y + cardColumn.implicitHeight + 16
                    radius: 12
                    color: Theme.card

                    Column {
                        id: cardColumn

                        x: 16
                        // Clear of the badge that overlaps the card's top edge.
                        y: 62
                        width: parent.width - 32
                        spacing: 0
                    }
                }

                Rectangle {
                    id: badge

                    objectName: "logoBadge"
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 100
                    height: 100
                    radius: 50
                    color: Theme.card
                    layer.enabled: true
                    layer.effect: DropShadow {
                        verticalOffset: 2
                        radius: 10
                        samples: 21
                        cached: true
                        color: Theme.dark ? "#70000000" : "#33000000"
                    }

                    Image {
                        id: logo

                        anchors.centerIn: parent
                        width: 60
                        height: 60
                        source: ImageSources.resolve("assets/images/ic_logo_transparent.png")
                        sourceSize: Qt.size(120, 120)
                        fillMode: Image.PreserveAspectFit
                        visible: false
                    }
                    ColorOverlay {
                        anchors.fill: logo
                        source: logo
                        color: Theme.brandOnCard
                    }
                }
            }

            Column {
                id: footerColumn

                width: parent.width
                spacing: 0
            }
        }
    }

    // Keeps the focused control in view when Tab moves through a form taller than the window.
    Connections {
        target: root.Window.window

        function onActiveFocusItemChanged() {
            const item = root.Window.activeFocusItem;
            if (!item || !root.contains(root.mapFromItem(item, 0, 0)))
                return;
            const top = item.mapToItem(flick.contentItem, 0, 0).y - 24;
            const bottom = top + item.height + 48;
            if (top < flick.contentY)
                flick.contentY = Math.max(0, top);
            else if (bottom > flick.contentY + flick.height)
                flick.contentY = Math.min(flick.contentHeight - flick.height, bottom - flick.height);
        }
    }
}
