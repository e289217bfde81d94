import QtQuick

// Pale text on white, dark text on a dark card (the card, not the window, is behind it),
// grey text that would pass only if it were large, and a pale icon.
Window {
    width: 400
    height: 260
    visible: true
    color: "#ffffff"

    Text {
        x: 20; y: 20
        text: "Pale words"
        color: "#bbbbbb"
        font.pixelSize: 14
    }
    Rectangle {
        x: 20; y: 60; width: 200; height: 50
        color: "#333333"
        Text {
            x: 10; y: 10
            text: "Dark on dark"
            color: "#555555"
            font.pixelSize: 14
        }
    }
    Text {
        x: 20; y: 130
        text: "Small and grey"
        color: "#8a8a8a"
        font.pixelSize: 14
    }
    Text {
        x: 20; y: 180
        text: "bookmark"
        font.family: "Material Icons"
        font.pixelSize: 24
        color: "#d0d0d0"
    }
}
