import QtQuick

// A text too wide for its box, and one that runs out of its card.
Window {
    width: 400
    height: 200
    visible: true
    color: "#ffffff"

    Text {
        x: 20; y: 20; width: 60
        text: "A label that does not fit"
        color: "#000000"
        font.pixelSize: 14
    }
    Rectangle {
        x: 20; y: 80; width: 120; height: 60
        color: "#eeeeee"
        Text {
            x: 10; y: 10
            text: "Runs out of its card"
            color: "#000000"
            font.pixelSize: 14
        }
    }
}
