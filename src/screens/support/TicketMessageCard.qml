import QtQuick
import QtQuick.Layouts
import Tavirel

// One message of a ticket: a bubble with the body as rich text, the sender and the time. The
// staff's bubbles are in the primary colour with white text and round their top-right and
// bottom-left corners; the user's are cards that round the top-left and bottom-right ones. A
// message that is not text takes no space.
Item {
    id: root

    required property var message
    property int position: 0
    readonly property bool fromSupport: message.fromSupport
    readonly property color textColor: fromSupport ? "white" : Theme.bodyText
    readonly property color bubbleColor: fromSupport ? Theme.primary : Theme.card

    implicitHeight: message.isText ? bubble.height + 24 : 0
    visible: message.isText
    opacity: 0
    // The list hands its keyboard focus to this item.
    Accessible.role: Accessible.ListItem
    Accessible.name: root.message.senderLabel + "، " + root.message.createdAtText

    // A shadow a step below the bubble, in light grey, for its elevation.
    Item {
        x: bubble.x
        y: bubble.y + 2
        width: bubble.width
        height: bubble.height
        visible: !Theme.dark
        Bubble {
            anchors.fill: parent
            fill: "#EEEEEE"
            squareTopLeft: root.fromSupport
        }
    }

    Item {
        id: bubble

        objectName: "messageBubble"
        // The user's own messages start the line, the staff's end it.
        x: (root.fromSupport !== root.LayoutMirroring.enabled) ? root.width - width - 12 : 12
        y: 12
        width: Math.min(root.width - 24, Math.max(content.implicitWidth + 30, 160), 640)
        height: content.implicitHeight + 20
        Accessible.role: Accessible.StaticText
        Accessible.name: root.message.senderLabel + "، " + root.message.createdAtText

        Bubble {
            anchors.fill: parent
            fill: root.bubbleColor
            squareTopLeft: root.fromSupport
        }

        ColumnLayout {
            id: content

            anchors.fill: parent
            anchors.leftMargin: 15
            anchors.rightMargin: 15
            anchors.topMargin: 10
            anchors.bottomMargin: 10
            spacing: 12

            HtmlTextView {
                id: body

                objectName: "messageBody"
                Layout.fillWidth: true
                text: root.message.message
                color: root.textColor
                linkColor: root.fromSupport ? "white" : Theme.focusRing
                style: Qt.font({ family: Theme.fontFamily, pixelSize: 15 })
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 12

                SecondaryText {
                    id: sender

                    objectName: "messageSender"
                    text: root.message.senderLabel
                    size: 12
                    color: root.textColor
                }
                Item {
                    Layout.fillWidth: true
                }
                SecondaryText {
                    text: String.fromCharCode(0x2066) + root.message.createdAtText + String.fromCharCode(0x2069)
                    size: 12
                    color: root.textColor
                }
            }
        }
    }

    // The bubble's outline: radius 25 at two opposite corners, square at the other two.
    component Bubble: Item {
        property color fill
        // The staff's outline keeps the top-left and bottom-right corners square.
        property bool squareTopLeft: false

        Rectangle {
            anchors.fill: parent
            radius: 25
            color: parent.fill
        }
        // Squares over the corners that stay square (top-right and bottom-left for the user's,
        // top-left and bottom-right for the staff's, on the screen as laid out).
        Rectangle {
            width: 25
            height: 25
            color: parent.fill
            x: squareTopLeft ? 0 : parent.width - width
            y: 0
        }
        Rectangle {
            width: 25
            height: 25
            color: parent.fill
            x: squareTopLeft ? parent.width - width : 0
            y: parent.height - height
        }
    }

    SequentialAnimation {
        running: true
        PauseAnimation { duration: Math.max(0, root.position % 10) * 50 }
        NumberAnimation { target: root; property: "opacity"; to: 1; duration: 300; easing.type: Easing.OutCubic }
    }

    FocusRing {
        anchors.fill: bubble
        visible: root.activeFocus
    }
}
