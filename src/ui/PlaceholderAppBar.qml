import QtQuick
import Tavirel

// A tall header while it loads: full width, 140 tall, with a card's usual 4 all round.
// Shown under a Shimmer.
Item {
    implicitWidth: 200
    implicitHeight: 140 + 8

    Rectangle {
        anchors.fill: parent
        anchors.margins: 4
        radius: Theme.cardRadius
        color: Theme.card
    }
}
