import QtQuick
import Tavirel

// The product grid while its first page loads: four cards under a sweeping shine.
Shimmer {
    Column {
        width: parent ? parent.width : 0
        topPadding: 8
        spacing: 8

        Repeater {
            model: 4
            PlaceholderCard {
                width: parent.width
                cardHeight: 160
            }
        }
    }
}
