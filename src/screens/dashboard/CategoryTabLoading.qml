import QtQuick
import Tavirel

// A tab's list while its first page loads: six cards under a sweeping shine.
Shimmer {
    Column {
        width: parent ? parent.width : 0
        topPadding: 8

        Repeater {
            model: 6
            PlaceholderCard {
                width: parent.width
                cardHeight: 100
            }
        }
    }
}
