import QtQuick
import Tavirel

// The booklets tab while its first page loads: a bar and seven cards under a moving shine.
Shimmer {
    Column {
        width: parent ? parent.width : 0
        PlaceholderAppBar {
            width: parent.width
        }
        Item { width: 1; height: 30 }
        Repeater {
            model: 7
            PlaceholderCard {
                width: parent.width
            }
        }
    }
}
