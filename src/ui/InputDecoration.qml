import QtQuick

// The look of a CustomTextField: its hint, the icon before the text, and the filled, rounded
// frame that turns blue with focus.
QtObject {
    property string hint
    // A Material icon name; none when empty.
    property string icon
    property color iconColor: "#1157FA"
    property color fillColor: "#0A1157FA"
    property color borderColor: "#339E9E9E"
    property color focusedBorderColor: "#1157FA"
    property real radius: 8
    property real horizontalPadding: 8
    property real verticalPadding: 16
}
