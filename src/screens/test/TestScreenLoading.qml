import QtQuick
import Tavirel

// Placeholder lines and cards while the first page of questions loads.
Shimmer {
    id: root

    objectName: "testLoading"

    Column {
        width: parent.width
        spacing: 8
        topPadding: 16

        PlaceholderLine {
            x: 16
            width: parent.width - 32
            lineWidth: parent.width * 0.4
            lineHeight: 14
        }
        Repeater {
            model: 4
            PlaceholderLine {
                required property int index
                x: 16
                width: parent.width - 32
                lineWidth: index === 3 ? parent.width * 0.5 : -1
                lineHeight: 16
            }
        }
        Repeater {
            model: 4
            PlaceholderCard {
                width: parent.width
                cardHeight: 56
            }
        }
    }
}
