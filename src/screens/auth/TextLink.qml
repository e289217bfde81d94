import QtQuick
import QtQuick.Controls
import Tavirel

// A piece of text that acts as a link: it reacts to the mouse and, when it has the keyboard
// focus, to Space and Enter, and shows an underline while hovered or focused.
AbstractButton {
    id: root

    property bool bold: false
    property real size: 14
    property color color: Theme.bodyText
    // Underlined always, not only while hovered or focused.
    property bool underlined: false

    implicitWidth: label.implicitWidth
    implicitHeight: label.implicitHeight + 4
    padding: 0
    hoverEnabled: true
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    contentItem: Text {
        id: label

        text: root.text
        color: root.color
        textFormat: Text.PlainText
        opacity: root.enabled ? (root.down ? 0.7 : 1) : 0.5
        font.family: Theme.fontFamily
        font.pixelSize: root.size
        font.weight: root.bold ? Font.Bold : Font.Normal
        font.underline: root.underlined || root.hovered || root.visualFocus
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
    background: Rectangle {
        color: "transparent"
        radius: 4
        border.width: root.visualFocus ? 1 : 0
        border.color: Theme.focusRing
        anchors.fill: parent
        anchors.margins: -3
    }

    HoverHandler {
        cursorShape: Qt.PointingHandCursor
    }
}
