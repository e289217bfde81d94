import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tavirel

// One package with bookmarked questions: its title and, at the end of the row under it, how many
// of its questions are bookmarked.
StudyCard {
    id: root

    required property var product

    Accessible.name: root.product.title + "، " + root.product.favorites + " تست نشان شده"

    contentItem: ColumnLayout {
        spacing: 8

        BoldText {
            Layout.fillWidth: true
            size: 15
            text: root.product.title
            elide: Text.ElideRight
            maximumLineCount: 1
            horizontalAlignment: Text.AlignLeft
        }
        BoldText {
            objectName: "favoriteCount"
            Layout.fillWidth: true
            size: 14
            color: Theme.dark ? Theme.bodyText : "#8998FE"
            text: root.product.favorites + " تست نشان شده"
            horizontalAlignment: Text.AlignRight
        }
    }
}
