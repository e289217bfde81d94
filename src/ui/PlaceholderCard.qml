import QtQuick
import Tavirel

// An empty card standing for a list row while it loads: full width, cardHeight tall, with 16
// at the sides and 4 above and below. Shown under a Shimmer.
Item {
    property real cardHeight: 60

    implicitWidth: 200
    implicitHeight: cardHeight + 8

    Rectangle {
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        anchors.topMargin: 4
        anchors.bottomMargin: 4
        radius: Theme.cardRadius
        color: Theme.card
    }
}
