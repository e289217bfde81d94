import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tavirel

// A labelled choice box over [{value, text}] entries; picked(value) reports the user's choice.
ColumnLayout {
    id: root

    property string label
    property var choices: []
    property int currentIndex: -1

    signal picked(var value)

    spacing: 4

    SecondaryText {
        Layout.fillWidth: true
        text: root.label
        horizontalAlignment: Text.AlignLeft
    }
    ComboBox {
        id: box

        Layout.fillWidth: true
        model: root.choices
        textRole: "text"
        currentIndex: root.currentIndex
        displayText: currentIndex >= 0 ? root.choices[currentIndex].text : ""
        font: Typography.primaryTypographyStyle(15)
        Accessible.name: root.label
        onActivated: index => root.picked(root.choices[index].value)
    }
}
