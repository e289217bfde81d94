import QtQuick
import Tavirel

// A carousel while it loads: full width, 150 tall, 16 all round. Shown under a Shimmer.
Item {
    implicitWidth: 200
    implicitHeight: 150 + 32

    Rectangle {
        anchors.fill: parent
        anchors.margins: 16
        radius: Theme.cardRadius
        color: Theme.card
    }
}
