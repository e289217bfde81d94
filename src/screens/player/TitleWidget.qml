import QtQuick
import QtQuick.Controls
import Tavirel

Label {
    textFormat: Text.PlainText
    font.weight: Font.Bold
    font.family: Theme.fontFamily
    horizontalAlignment: Text.AlignLeft
    color: Theme.bodyText
    wrapMode: Text.Wrap
}
