import QtQuick
import QtQuick.Layouts
import Tavirel

// A section title of the profile tab: bold, 20, inset 16 from the start.
BoldText {
    Layout.fillWidth: true
    Layout.leftMargin: 16
    Layout.topMargin: 12
    Layout.bottomMargin: 0
    size: 20
    color: Theme.titleText
    horizontalAlignment: Text.AlignLeft
    Accessible.role: Accessible.Heading
    Accessible.name: text
}
