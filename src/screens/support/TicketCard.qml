import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tavirel

// One ticket in a support tab: when it was opened, its subject, the product it is about and its
// status chip. A tap, or Enter and Space, opens the conversation.
Item {
    id: root

    required property var ticket
    property int position: 0

    signal tapped

    opacity: 0
    // The list hands its keyboard focus to this item, not to the card inside.
    Accessible.role: Accessible.ListItem
    Accessible.name: root.ticket.subject
    Keys.onReturnPressed: root.tapped()
    Keys.onEnterPressed: root.tapped()
    Keys.onSpacePressed: root.tapped()

    ItemDelegate {
        id: card

        objectName: "ticketCard"
        anchors.fill: parent
        anchors.margins: 4
        padding: 12
        Accessible.name: root.ticket.subject
        Accessible.description: root.ticket.statusLabel
        background: Rectangle {
            radius: Theme.cardRadius
            color: card.down ? Qt.darker(Theme.card, 1.05) : card.hovered ? Qt.lighter(Theme.card, 1.02) : Theme.card
            border.color: card.visualFocus || root.activeFocus ? Theme.focusRing : Theme.divider
            border.width: card.visualFocus || root.activeFocus ? 2 : 1
        }
        onClicked: root.tapped()

        contentItem: ColumnLayout {
            spacing: 0

            SecondaryText {
                Layout.fillWidth: true
                text: "ایجاد شده در " + String.fromCharCode(0x2066) + root.ticket.createdAtText + String.fromCharCode(0x2069)
                size: 12
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignLeft
            }
            BoldText {
                objectName: "ticketSubject"
                Layout.fillWidth: true
                Layout.topMargin: 4
                text: root.ticket.subject
                textFormat: Text.PlainText
                size: 15
                maximumLineCount: 1
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignLeft
            }
            PrimaryText {
                Layout.fillWidth: true
                Layout.topMargin: 4
                visible: root.ticket.productTitle !== ""
                text: "پکیج " + root.ticket.productTitle
                textFormat: Text.PlainText
                size: 13
                maximumLineCount: 1
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignLeft
            }
            Item {
                Layout.fillHeight: true
            }
            LabelView {
                objectName: "ticketStatus"
                Layout.alignment: Qt.AlignRight // the end of the line, mirrored in RTL
                Layout.topMargin: 8
                text: root.ticket.statusLabel
                color: root.ticket.statusColor !== undefined ? root.ticket.statusColor : Theme.primary
            }
        }
    }

    SequentialAnimation {
        running: true
        PauseAnimation { duration: Math.max(0, root.position % 10) * 50 }
        NumberAnimation { target: root; property: "opacity"; to: 1; duration: 300; easing.type: Easing.OutCubic }
    }
}
