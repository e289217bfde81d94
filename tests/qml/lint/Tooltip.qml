import QtQuick
import QtQuick.Controls

// A button that shows only an icon and says nothing on hover.
Window {
    width: 300
    height: 150
    visible: true
    color: "#ffffff"

    Button {
        x: 20; y: 20; width: 56; height: 56
        flat: true
        Accessible.name: "Delete"
        contentItem: Text {
            text: "delete"
            font.family: "Material Icons"
            font.pixelSize: 24
            color: "#202020"
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
    }
}
