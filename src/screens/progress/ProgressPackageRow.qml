import QtQuick
import QtQuick.Layouts
import Tavirel

// One practised package: its title, answers, accuracy and the day it was last practised.
Rectangle {
    id: root

    required property var entry

    implicitHeight: row.implicitHeight + 20
    radius: Theme.cardRadius
    color: Theme.card
    Accessible.role: Accessible.StaticText
    Accessible.name: entry.title + "، " + entry.answers + " پاسخ، " + entry.accuracy + " درست، آخرین تمرین " + entry.last

    RowLayout {
        id: row

        anchors.fill: parent
        anchors.margins: 10
        spacing: 12
        BoldText {
            Layout.fillWidth: true
            text: root.entry.title
            size: 14
            elide: Text.ElideRight
            horizontalAlignment: Text.AlignLeft
        }
        SecondaryText { text: root.entry.answers + " پاسخ"; size: 13 }
        SecondaryText { text: root.entry.accuracy + " درست"; size: 13 }
        SecondaryText { text: root.entry.last; size: 13 }
    }
}
