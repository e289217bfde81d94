import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tavirel

// One content item: its kind, title, note and bookmark buttons, description and the user's note.
// A tap on a PDF or recording opens it. Keeps its own copy of the item, so a new note or bookmark
// shows at once.
Item {
    id: root

    required property var content
    property int position: 0
    // Shows "تثبیت در ذهن" on laws.
    property bool showFixButton: false

    signal favoriteChanged(bool favorite)
    signal fixTapped

    implicitHeight: card.implicitHeight + 8
    opacity: 0
    Accessible.role: Accessible.ListItem
    Accessible.name: card_.content.displayTitle

    ContentCardController {
        id: card_
        content: root.content
        onFavoriteToggled: favorite => root.favoriteChanged(favorite)
    }

    function openNoteEditor() {
        noteDialog.initialText = card_.draftNote
        noteDialog.open()
    }

    DialogNoteEditView {
        id: noteDialog
        onSaved: text => card_.saveNote(text)
    }

    Rectangle {
        id: card

        objectName: "contentCard"
        anchors.fill: parent
        anchors.topMargin: 4
        anchors.bottomMargin: 4
        implicitHeight: column.implicitHeight + 24
        radius: Theme.cardRadius
        color: Theme.card
        border.color: Theme.primary

        MouseArea {
            anchors.fill: parent
            enabled: card_.content.isMedia
            cursorShape: enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
            onClicked: card_.open()
        }

        ColumnLayout {
            id: column

            anchors.fill: parent
            anchors.margins: 12
            spacing: 8

            RowLayout {
                Layout.fillWidth: true
                spacing: 6

                ToolButton {
                    objectName: "openContent"
                    enabled: card_.content.isMedia
                    Accessible.name: "باز کردن " + card_.content.displayTitle
                    contentItem: MaterialIcon {
                        text: card_.kindIcon
                        size: 22
                        color: Theme.brand
                    }
                    onClicked: card_.open()
                }
                HtmlTextView {
                    Layout.fillWidth: true
                    text: card_.content.displayTitle
                    style: Typography.boldTypographyStyle(14)
                }
                ToolButton {
                    objectName: "noteButton"
                    visible: !card_.isAnswer
                    Accessible.name: "یادداشت"
                    ToolTip.visible: hovered
                    ToolTip.text: "یادداشت"
                    contentItem: MaterialIcon {
                        text: card_.noteNonEmpty ? "sticky_note_2" : "note_add"
                        size: 22
                        color: "#1157FA"
                    }
                    onClicked: root.openNoteEditor()
                }
                ToolButton {
                    objectName: "favoriteButton"
                    visible: !card_.isAnswer
                    enabled: !card_.favoriteBusy
                    implicitWidth: 40
                    Accessible.name: card_.favorite ? "حذف از نشانک ها" : "افزودن به نشانک ها"
                    Accessible.checkable: true
                    Accessible.checked: card_.favorite
                    contentItem: MaterialIcon {
                        text: card_.favorite ? "bookmark" : "bookmark_border"
                        size: 26
                        color: "#1157FA"
                        Behavior on scale { NumberAnimation { duration: 150 } }
                        scale: card_.favoriteBusy ? 0.8 : 1
                    }
                    onClicked: card_.toggleFavorite()
                }
            }

            Rectangle {
                Layout.fillWidth: true
                implicitHeight: 1
                color: Theme.divider
                visible: description.visible
            }
            HtmlTextView {
                id: description
                Layout.fillWidth: true
                visible: card_.content.description !== undefined && card_.content.description !== null
                         && card_.content.description !== ""
                text: visible ? card_.content.description : ""
                style: Typography.primaryTypographyStyle(14)
            }

            ItemDelegate {
                objectName: "noteHeader"
                Layout.fillWidth: true
                visible: !card_.isAnswer && card_.noteNonEmpty
                padding: 0
                Accessible.name: "ویرایش یادداشت"
                onClicked: root.openNoteEditor()
                contentItem: RowLayout {
                    spacing: 8
                    BoldText {
                        text: "یادداشت"
                        size: 14
                    }
                    Rectangle {
                        Layout.fillWidth: true
                        implicitHeight: 1
                        color: Theme.divider
                    }
                }
            }
            // The note as the user wrote it: plain text with its line breaks.
            PrimaryText {
                objectName: "noteText"
                Layout.fillWidth: true
                visible: !card_.isAnswer && card_.hasNote
                text: card_.noteText
                size: 14
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
                MouseArea {
                    anchors.fill: parent
                    onClicked: root.openNoteEditor()
                }
            }
            Button {
                objectName: "fixButton"
                Layout.alignment: Qt.AlignRight
                visible: root.showFixButton && card_.isLaw
                text: "تثبیت در ذهن"
                font.family: Theme.fontFamily
                onClicked: root.fixTapped()
            }
        }
    }

    SequentialAnimation {
        running: true
        PauseAnimation { duration: Math.min(root.position % 10, 10) * 50 }
        NumberAnimation { target: root; property: "opacity"; to: 1; duration: 300; easing.type: Easing.OutCubic }
    }
}
