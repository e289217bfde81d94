import QtQuick
import Tavirel

// Regular text, 14 unless told otherwise, in the theme's font and text colour.
Text {
    property real size: 14
    property bool underline: false
    property bool lineThrough: false
    property real letterSpacing: 0

    color: Theme.bodyText
    font: Typography.secondaryTypographyStyle(size, underline, lineThrough, letterSpacing)
}
