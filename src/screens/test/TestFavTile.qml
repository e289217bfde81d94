import QtQuick
import QtQuick.Controls
import Tavirel

// The question bookmark as a list row: "حذف نشان تست" with a filled bookmark when the question is
// bookmarked, "نشان کردن تست" with an outlined one otherwise. A tap flips the bookmark on the
// service without waiting and emits bookmarkChanged() with the new state at once.
ItemDelegate {
    id: root

    // The question (a Test value).
    property var test

    readonly property bool _favorite: test ? test.isFavorite : false

    signal bookmarkChanged(bool favorite)

    objectName: "testFavTile"
    text: _favorite ? "حذف نشان تست" : "نشان کردن تست"
    focusPolicy: Qt.TabFocus

    Accessible.name: text
    Keys.onReturnPressed: root.clicked()
    Keys.onEnterPressed: root.clicked()

    contentItem: Row {
        spacing: 16

        MaterialIcon {
            objectName: "testFavTileIcon"
            anchors.verticalCenter: parent.verticalCenter
            size: 24
            color: Theme.secondary // the accent colour
            text: root._favorite ? "bookmark" : "bookmark_border"
        }
        PrimaryText {
            anchors.verticalCenter: parent.verticalCenter
            text: root.text
        }
    }

    onClicked: if (root.test)
        root.bookmarkChanged(TestFavorite.toggle(root.test, TestFavorite.Tile))
}
