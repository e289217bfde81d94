import QtQuick
import Tavirel

// A small chip: white text at 13 on a rounded box, red unless told otherwise.
Rectangle {
    id: root

    property alias text: label.text

    implicitWidth: label.implicitWidth + 12
    implicitHeight: label.implicitHeight + 4
    radius: 8
    color: "#B92121"

    PrimaryText {
        id: label

        objectName: "chipText"
        anchors.centerIn: parent
        size: 13
        color: Theme.onPrimary
    }
}
