import QtQuick
import Tavirel

// Regular text, 16 unless told otherwise, in the theme's font and text colour.
Text {
    property real size: 16
    property string fontFamily: ""
    property bool italic: false

    color: Theme.bodyText
    font: Typography.primaryTypographyStyle(size, fontFamily, italic)
}
