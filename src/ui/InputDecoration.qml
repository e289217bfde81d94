import QtQuick
import Tavirel

// The look of a CustomTextField: its hint, the icon before the text, and the filled, rounded
// frame that turns blue with focus.
QtObject {
    property string hint
    // A Material icon name; none when empty.
    property string icon
    property color iconColor: Theme.brand
    property color fillColor: Theme.fieldFill
    property color borderColor: Theme.fieldBorder
    property color focusedBorderColor: Theme.brand
    property real radius: 8
    property real horizontalPadding: 8
    property real verticalPadding: 16
}
