import QtQuick

// The audio mini player's slot at the bottom of the screens; empty while nothing plays.
Item {
    implicitHeight: 0
}
