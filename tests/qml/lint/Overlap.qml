import QtQuick

// A badge drawn straight over a title, and an icon over a description.
Window {
    width: 400
    height: 200
    visible: true
    color: "#ffffff"

    Text {
        x: 20; y: 20
        text: "A title of the card"
        color: "#000000"
        font.pixelSize: 16
    }
    Text {
        x: 60; y: 26
        text: "Badge"
        color: "#000000"
        font.pixelSize: 14
    }
    Text {
        x: 20; y: 100; width: 300
        text: "A description under an icon"
        color: "#000000"
        font.pixelSize: 14
    }
    Text {
        x: 40; y: 92
        text: "description"
        font.family: "Material Icons"
        font.pixelSize: 24
        color: "#000000"
    }
}
