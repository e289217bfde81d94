import QtQuick
import Tavirel

// Bold text, 16 unless told otherwise, in the theme's font and text colour. Plain text: what it
// shows may come from the service, and markup in it is shown as it is.
Text {
    property real size: 16
    property string fontFamily: ""
    property real letterSpacing: 0

    color: Theme.bodyText
    textFormat: Text.PlainText
    font: Typography.boldTypographyStyle(size, fontFamily, letterSpacing)
}
