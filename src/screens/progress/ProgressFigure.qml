import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tavirel

// One figure of the progress screen on a card: a label, a value, and optionally a bar and a note.
Rectangle {
    id: root

    property string label
    property string value
    property string footnote
    property real progress: -1

    implicitHeight: content.implicitHeight + 24
    radius: Theme.cardRadius
    color: Theme.card
    Accessible.role: Accessible.StaticText
    Accessible.name: label + ": " + value + (footnote ? "، " + footnote : "")

    ColumnLayout {
        id: content

        anchors.fill: parent
        anchors.margins: 12
        spacing: 6
        SecondaryText {
            text: root.label
            size: 13
        }
        BoldText {
            text: root.value
            size: 20
        }
        ProgressBar {
            visible: root.progress >= 0
            Layout.fillWidth: true
            value: Math.max(0, root.progress)
            Accessible.name: root.label
        }
        SecondaryText {
            visible: root.footnote !== ""
            Layout.fillWidth: true
            text: root.footnote
            size: 12
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
        }
    }
}
