import QtQuick
import QtQuick.Controls
import Tavirel

// The frame of the analysis and bookmark cards: a rounded card with a border in the primary
// colour that runs its action when clicked (or with Enter while it is the grid's current card),
// shows a ring while it is current in a focused grid, and fades in when first built, later for
// later positions.
AbstractButton {
    id: root

    property int position: 0
    readonly property bool current: GridView.isCurrentItem && GridView.view && GridView.view.activeFocus

    signal activated

    function activate() {
        root.activated()
    }

    width: GridView.view ? GridView.view.cellWidth - 8 : implicitWidth
    height: GridView.view ? GridView.view.cellHeight - 8 : implicitHeight
    x: 4
    padding: 14
    opacity: 0
    focusPolicy: Qt.NoFocus
    Accessible.role: Accessible.Button
    onClicked: root.activate()

    background: Rectangle {
        radius: Theme.cardRadius
        color: root.hovered ? Qt.tint(Theme.card, Qt.rgba(0.5, 0.5, 0.5, 0.08)) : Theme.card
        border.color: root.current ? Theme.focusRing : Theme.primary
        border.width: root.current ? 2 : 1
    }

    SequentialAnimation {
        running: true

        PauseAnimation {
            duration: Math.max(0, Math.min(root.position, 10)) * 50
        }
        NumberAnimation {
            target: root
            property: "opacity"
            to: 1
            duration: 300
            easing.type: Easing.InOutQuad
        }
    }
}
