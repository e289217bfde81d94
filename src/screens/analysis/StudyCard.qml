import QtQuick
import QtQuick.Controls
import Tavirel

// The frame of the analysis and bookmark cards: a rounded card with a border in the primary
// colour, as tall as its content, that runs its action when clicked or pressed with Enter or
// Space, shows a ring while it has the keyboard focus, and fades in when first built, later for
// later positions. Its row (see StudyTabView) gives its width and its place in the list.
AbstractButton {
    id: root

    required property int index
    readonly property int position: (parent && parent.rowFirst !== undefined ? parent.rowFirst : 0) + index
    readonly property bool current: visualFocus

    signal activated

    function activate() {
        root.activated()
    }

    width: parent && parent.cellWidth ? parent.cellWidth - 8 : implicitWidth
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    padding: 14
    opacity: 0
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.Button
    Keys.onReturnPressed: root.activate()
    Keys.onEnterPressed: root.activate()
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
