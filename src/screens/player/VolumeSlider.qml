import QtQuick
import QtQuick.Controls
import Tavirel

// The volume of the player's options, set continuously while the handle moves.
Row {
    id: root

    spacing: 4
    layoutDirection: Qt.RightToLeft

    AppSlider {
        id: slider

        objectName: "volumeSlider"
        anchors.verticalCenter: parent.verticalCenter
        width: DesignScale.isLarge ? 100 : 60
        from: 0
        to: 1
        value: PlayerProvider.volume
        focusPolicy: Qt.StrongFocus
        Accessible.name: "صدا"
        onMoved: PlayerProvider.setVolume(value)
    }

    MaterialIcon {
        objectName: "volumeIcon"
        anchors.verticalCenter: parent.verticalCenter
        size: 20
        text: PlayerProvider.volume === 0 ? "volume_off" : PlayerProvider.volume < 0.5 ? "volume_down" : "volume_up"
    }
}
