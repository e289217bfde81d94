import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tavirel

// One line of the ranking: the rank in a circle of the row's colour, the name, today's count, on
// a background of the same colour at 20 percent. The gap line is a centred "...".
ItemDelegate {
    id: root

    required property var entry

    readonly property color rowColor: {
        switch (entry.colorRole) {
        case "own": return Theme.primary
        case "gold": return "#DAA520"
        case "silver": return "#C0C0C0"
        case "bronze": return "#CD7F32"
        default: return Theme.card
        }
    }

    enabled: entry.kind !== "gap"
    focusPolicy: entry.tappable ? Qt.StrongFocus : Qt.NoFocus
    hoverEnabled: entry.tappable
    padding: 8
    Accessible.name: entry.kind === "gap" ? "..." : entry.rank + " " + entry.name
    background: Rectangle {
        visible: root.entry.kind !== "gap"
        radius: 12
        color: Qt.rgba(root.rowColor.r, root.rowColor.g, root.rowColor.b, 0.2)
        border.width: root.visualFocus ? 2 : 0
        border.color: Theme.focusRing
    }

    contentItem: Item {
        implicitHeight: root.entry.kind === "gap" ? dots.implicitHeight : 40

        BoldText {
            id: dots

            visible: root.entry.kind === "gap"
            anchors.centerIn: parent
            text: "..."
            size: 18
        }
        RowLayout {
            visible: root.entry.kind !== "gap"
            anchors.fill: parent
            spacing: 10

            Rectangle {
                Layout.preferredWidth: 40
                Layout.preferredHeight: 40
                radius: 20
                color: root.rowColor
                BoldText {
                    anchors.centerIn: parent
                    text: root.entry.rank !== undefined ? String(root.entry.rank) : ""
                    size: 15
                    color: root.entry.whiteNumber ? "white" : Theme.bodyText
                }
            }
            PrimaryText {
                Layout.fillWidth: true
                text: root.entry.name || ""
                size: 15
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignLeft
            }
            LabelView {
                visible: (root.entry.todaySuccess || "") !== ""
                text: root.entry.todaySuccess || ""
                color: Theme.secondary
            }
        }
    }
}
