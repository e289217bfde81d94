import QtQuick
import Tavirel

// A Material icon drawn from the icon font: the icon's ligature name is the text.
Text {
    property real size: 24

    color: Theme.bodyText
    textFormat: Text.PlainText
    font.family: Theme.iconFontFamily
    font.pixelSize: size
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
}
