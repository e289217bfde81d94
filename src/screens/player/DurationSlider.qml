import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tavirel

// Position text, the bar, and duration text. The bar waits (indeterminate) until both are known.
RowLayout {
    id: root

    spacing: 6
    readonly property bool known: PlayerProvider.hasDuration && PlayerProvider.hasPosition

    Label {
        objectName: "positionText"
        text: PlayerProvider.positionText
        textFormat: Text.PlainText
        font.pixelSize: 12
        font.family: Theme.fontFamily
        color: Theme.bodyText
    }

    ProgressBar {
        objectName: "durationWaiting"
        visible: !root.known
        Layout.fillWidth: true
        indeterminate: true
        Accessible.name: "در حال بارگذاری"
    }

    AppSlider {
        id: slider

        objectName: "durationSlider"
        visible: root.known
        Layout.fillWidth: true
        from: 0
        to: 1
        focusPolicy: Qt.StrongFocus
        Accessible.name: "موقعیت پخش"
        // While held, the reported positions wait so the handle stays under the pointer.
        onPressedChanged: PlayerProvider.setDragging(pressed)
        onMoved: PlayerProvider.seekToFraction(value)

        // Whole pixels of the groove: the handle moves, and the window draws, only when a pixel changes.
        Binding on value {
            value: Math.round(PlayerProvider.progress * Math.max(1, slider.availableWidth))
                   / Math.max(1, slider.availableWidth)
            when: !slider.pressed
            restoreMode: Binding.RestoreNone
        }
    }

    Label {
        text: PlayerProvider.durationText
        textFormat: Text.PlainText
        font.pixelSize: 12
        font.family: Theme.fontFamily
        color: Theme.bodyText
    }
}
