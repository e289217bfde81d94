import QtQuick
import Tavirel

// A booklet's leading icon: a PDF icon, or a play icon that pulses while its recording is the
// player's current item (playing or paused).
Item {
    id: root

    required property var booklet
    readonly property bool pulsing: !root.booklet.isPdf && PlayerProvider.loaded
                                    && PlayerProvider.currentOriginalUrl === root.booklet.link

    implicitWidth: 36
    implicitHeight: 36

    MaterialIcon {
        anchors.centerIn: parent
        visible: root.booklet.isPdf
        text: "picture_as_pdf"
        size: 20
        color: Theme.primary
    }

    AvatarPulse {
        objectName: "bookletPulse"
        anchors.centerIn: parent
        visible: !root.booklet.isPdf
        animate: root.pulsing
        color: Theme.primary

        MaterialIcon {
            anchors.centerIn: parent
            text: "play_circle"
            size: 20
            color: Theme.primary
        }
    }
}
