import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tavirel

// One content item: its kind, title, note and bookmark buttons, description and the user's note.
// A tap on a PDF or recording opens it. Keeps its own copy of the item, so a new note or bookmark
// shows at once. Fades in, later for later positions.
Item {
    id: root

    required property var content
    property int position: 0
    // Shows "تثبیت در ذهن" on laws.
    property bool showFixButton: false
    // For reading only (a question's details): no opening, note or bookmark, no gap around the
    // card (the list spaces them), and the text drawn with the user's text settings.
    property bool forReading: false
    // The text follows the user's text settings (where the page has the display toolbar).
    property bool textSettings: forReading

    readonly property bool hasActions: !forReading && !card_.isAnswer
    // The note and bookmark icons are in the shop's blue.
    readonly property color shopBlue: Theme.dark ? "#5C6FE1" : "#8998FE"

    signal favoriteChanged(bool favorite)
    signal fixTapped

    implicitHeight: card.implicitHeight + card.anchors.topMargin + card.anchors.bottomMargin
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
        anchors.topMargin: root.forReading ? 0 : 4
        anchors.bottomMargin: root.forReading ? 0 : 4
        implicitHeight: column.implicitHeight + 24
        radius: Theme.cardRadius
        color: Theme.card
        border.width: 1
        border.color: root.forReading && Theme.dark ? Qt.lighter(Theme.primary, 1.6) : Theme.primary

        Accessible.role: Accessible.Grouping
        Accessible.name: HtmlText.plainText(card_.content.displayTitle)

        MouseArea {
            anchors.fill: parent
            enabled: !root.forReading && card_.content.isMedia
            cursorShape: enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
            onClicked: card_.open()
        }

        ColumnLayout {
            id: column

            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: 12
            spacing: 8

            RowLayout {
                Layout.fillWidth: true
                spacing: root.forReading ? 8 : 6

                // Read only: the kind as a plain icon beside the first line of the title.
                MaterialIcon {
                    visible: root.forReading
                    Layout.alignment: Qt.AlignTop
                    size: 20
                    color: Theme.dark ? Qt.lighter(Theme.primary, 1.8) : Theme.primary
                    text: card_.kindIcon
                }
                ToolButton {
                    objectName: "openContent"
                    visible: !root.forReading
                    enabled: card_.content.isMedia
                    Accessible.name: "باز کردن " + HtmlText.plainText(card_.content.displayTitle)
                    contentItem: MaterialIcon {
                        text: card_.kindIcon
                        size: 22
                        color: Theme.brand
                    }
                    onClicked: card_.open()
                }
                HtmlTextView {
                    objectName: "contentTitle"
                    Layout.fillWidth: true
                    Layout.preferredHeight: implicitHeight
                    text: card_.content.displayTitle
                    style: Typography.boldTypographyStyle(14)
                }
                ToolButton {
                    objectName: "noteButton"
                    visible: root.hasActions
                    Accessible.name: "یادداشت"
                    ToolTip.visible: hovered
                    ToolTip.text: "یادداشت"
                    contentItem: MaterialIcon {
                        text: card_.noteNonEmpty ? "sticky_note_2" : "note_add"
                        objectName: "noteIcon"
                        size: 22
                        color: root.shopBlue
                    }
                    onClicked: root.openNoteEditor()
                }
                ToolButton {
                    objectName: "favoriteButton"
                    visible: root.hasActions
                    enabled: !card_.favoriteBusy
                    implicitWidth: 40
                    Accessible.name: card_.favorite ? "حذف از نشانک ها" : "افزودن به نشانک ها"
                    Accessible.checkable: true
                    Accessible.checked: card_.favorite
                    contentItem: MaterialIcon {
                        text: card_.favorite ? "bookmark" : "bookmark_border"
                        objectName: "favoriteIcon"
                        size: 26
                        color: root.shopBlue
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
                objectName: "contentText"
                Layout.fillWidth: true
                Layout.preferredHeight: visible ? implicitHeight : 0
                visible: card_.content.description !== undefined && card_.content.description !== null
                         && card_.content.description !== ""
                text: visible ? card_.content.description : ""
                applySettings: root.textSettings
                style: root.forReading ? Typography.secondaryTypographyStyle(14)
                                       : Typography.primaryTypographyStyle(14)
            }

            ItemDelegate {
                objectName: "noteHeader"
                Layout.fillWidth: true
                visible: root.hasActions && card_.noteNonEmpty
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
                visible: root.hasActions && card_.hasNote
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
