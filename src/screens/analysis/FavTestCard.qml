import QtQuick
import QtQuick.Controls
import Tavirel

// One package with bookmarked questions: its title and, at the end of the row under it, how many
// of its questions are bookmarked.
StudyCard {
    id: root

    required property var product

    Accessible.name: root.product.title + "، " + root.product.favorites + " تست نشان شده"

    // A column, not a layout: its height follows the title's wrapped lines.
    contentItem: Column {
        spacing: 8

        BoldText {
            width: parent.width
            size: 15
            text: root.product.title
            wrapMode: Text.Wrap // shown whole, however long
            horizontalAlignment: Text.AlignLeft
        }
        BoldText {
            objectName: "favoriteCount"
            width: parent.width
            size: 14
            color: Theme.dark ? Theme.bodyText : "#8998FE"
            text: root.product.favorites + " تست نشان شده"
            horizontalAlignment: Text.AlignRight
        }
    }
}
