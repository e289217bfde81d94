import QtQuick
import QtQuick.Controls

// Nothing for the layout lint to find: an eliding text, large grey text at 3:1, an icon button
// with its tooltip, a text hidden under an opaque card, a badge on a chip of its own beside the
// title, and a text scrolled half out of a clipped view.
Window {
    width: 400
    height: 300
    visible: true
    color: "#ffffff"

    Text {
        x: 30; y: 30
        text: "Hidden under the card"
        color: "#cccccc"
        font.pixelSize: 14
    }
    Rectangle {
        x: 20; y: 20; width: 360; height: 110
        color: "#1e1e1e"

        Text {
            x: 12; y: 12; width: 200
            text: "A title"
            color: "#ffffff"
            font.pixelSize: 16
        }
        Rectangle {
            x: 100; y: 8; width: 60; height: 28
            color: "#b00020"
            Text {
                anchors.centerIn: parent
                text: "New"
                color: "#ffffff"
                font.pixelSize: 14
            }
        }
        Text {
            x: 12; y: 60; width: 120
            text: "A long description that is elided on purpose"
            elide: Text.ElideRight
            color: "#e0e0e0"
            font.pixelSize: 14
        }
    }
    Text {
        x: 20; y: 150
        text: "Large and grey"
        color: "#8a8a8a"
        font.pixelSize: 24
    }
    Button {
        x: 20; y: 220; width: 56; height: 56
        flat: true
        contentItem: Text {
            text: "bookmark"
            font.family: "Material Icons"
            font.pixelSize: 24
            color: "#202020"
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
        ToolTip.text: "Bookmark"
        ToolTip.visible: hovered
    }
    Item {
        x: 200; y: 150; width: 180; height: 60
        clip: true
        Flickable {
            anchors.fill: parent
            contentHeight: 200
            contentY: 12
            Text {
                y: 0
                text: "Scrolled half away"
                color: "#000000"
                font.pixelSize: 14
            }
        }
    }
}
