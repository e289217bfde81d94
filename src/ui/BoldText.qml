import QtQuick
import Tavirel

// Bold text, 16 unless told otherwise, in the theme's font and text colour.
Text {
    property real size: 16
    property string fontFamily: ""
    property real letterSpacing: 0

    color: Theme.bodyText
    font: Typography.boldTypographyStyle(size, fontFamily, letterSpacing)
}
