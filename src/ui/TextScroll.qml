import QtQuick
import Tavirel

// One line of text that scrolls sideways when it is wider than this item: endlessly (the text
// follows itself round) or back and forth. Text that fits stays still, at the start.
Item {
    id: root

    property alias text: engine.text
    property alias mode: engine.mode
    property alias color: label.color
    property alias font: label.font
    property bool rightToLeft: true
    readonly property alias offset: engine.offset
    readonly property alias running: engine.running
    readonly property alias displayText: engine.displayText
    readonly property alias engine: engine

    clip: true
    implicitHeight: label.implicitHeight

    TextScrollEngine {
        id: engine

        viewWidth: root.width
        contentWidth: label.implicitWidth
        active: root.visible
    }

    Text {
        id: label

        objectName: "scrollText"
        // The right-to-left mark keeps a line that begins with Latin letters in Persian order.
        text: root.rightToLeft ? "\u200f" + engine.displayText : engine.displayText
        x: root.rightToLeft ? root.width - implicitWidth + engine.offset : -engine.offset
        width: implicitWidth
        wrapMode: Text.NoWrap
        textFormat: Text.PlainText
        color: Theme.bodyText
        font: Typography.primaryTypographyStyle()
    }

    Component.onCompleted: engine.start()
}
