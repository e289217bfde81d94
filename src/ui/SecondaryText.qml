import QtQuick
import Tavirel

// Regular text, 14 unless told otherwise, in the theme's font and text colour. Plain text: what it
// shows may come from the service, and markup in it is shown as it is.
Text {
    property real size: 14
    property bool underline: false
    property bool lineThrough: false
    property real letterSpacing: 0

    color: Theme.bodyText
    textFormat: Text.PlainText
    font: Typography.secondaryTypographyStyle(size, underline, lineThrough, letterSpacing)
}
