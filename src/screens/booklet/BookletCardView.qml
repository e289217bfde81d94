import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tavirel

// One booklet: its icon, its title and whether its file is on disk (green when it is). A tap, or
// Enter and Space, opens it (downloading it first when needed).
Item {
    id: root

    required property var booklet
    property int position: 0
    readonly property alias state_: file
    // The booklets tab's own colour.
    readonly property color tint: Theme.dark ? "#BD7160" : "#FF9781"

    function open() {
        file.openFile(root.booklet.id, root.booklet.title)
    }

    opacity: 0
    // The list hands its keyboard focus to this item, not to the card inside.
    Accessible.role: Accessible.ListItem
    Accessible.name: root.booklet.title
    Keys.onReturnPressed: root.open()
    Keys.onEnterPressed: root.open()
    Keys.onSpacePressed: root.open()

    BookletCardState {
        id: file
        link: root.booklet.link
    }

    ItemDelegate {
        id: card

        objectName: "bookletCard"
        anchors.fill: parent
        anchors.margins: 4
        padding: 12
        Accessible.name: root.booklet.title
        Accessible.description: file.downloaded === true ? "دریافت شده" : ""
        background: Rectangle {
            radius: Theme.cardRadius
            color: card.down ? Qt.darker(Theme.card, 1.05) : card.hovered ? Qt.lighter(Theme.card, 1.02) : Theme.card
            border.color: card.visualFocus || root.activeFocus ? Theme.focusRing : Theme.divider
            border.width: card.visualFocus || root.activeFocus ? 2 : 1
        }
        onClicked: root.open()

        contentItem: RowLayout {
            spacing: 8
            BookletIcon {
                booklet: root.booklet
                tint: root.tint
            }
            PrimaryText {
                Layout.fillWidth: true
                text: root.booklet.title
                size: 14
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignLeft
            }
            MaterialIcon {
                objectName: "downloadState"
                text: file.downloaded === true ? "download_done" : "download"
                size: 20
                color: file.downloaded === true ? "#008000" : root.tint
            }
        }
    }

    SequentialAnimation {
        running: true
        PauseAnimation { duration: Math.min(root.position % 10, 10) * 50 }
        NumberAnimation { target: root; property: "opacity"; to: 1; duration: 300; easing.type: Easing.OutCubic }
    }
}
