import QtQuick
import Tavirel

// A booklet's leading icon: a PDF icon, or a play icon that pulses while its recording is the
// player's current item (playing or paused).
Item {
    id: root

    required property var booklet
    // The booklets tab's own colour.
    property color tint: Theme.dark ? "#BD7160" : "#FF9781"
    readonly property bool pulsing: !root.booklet.isPdf && PlayerProvider.loaded
                                    && PlayerProvider.currentOriginalUrl === root.booklet.link

    implicitWidth: 36
    implicitHeight: 36

    MaterialIcon {
        objectName: "bookletPdfIcon"
        anchors.centerIn: parent
        visible: root.booklet.isPdf
        text: "picture_as_pdf"
        size: 20
        color: root.tint
    }

    AvatarPulse {
        objectName: "bookletPulse"
        anchors.centerIn: parent
        visible: !root.booklet.isPdf
        animate: root.pulsing
        color: root.tint

        MaterialIcon {
            objectName: "bookletPlayIcon"
            anchors.centerIn: parent
            text: "play_circle"
            size: 20
            color: root.tint
        }
    }
}
