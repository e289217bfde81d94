import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tavirel

// The question bookmark as a button in the primary colour: a white bookmark, filled when the
// question is bookmarked. A tap flips the bookmark on the service without waiting and emits
// bookmarkChanged() with the new state at once.
Button {
    id: root

    // The question (a Test value).
    property var test

    readonly property bool _favorite: test ? test.isFavorite : false

    signal bookmarkChanged(bool favorite)

    objectName: "testFavButton"
    implicitHeight: 40 * DesignScale.scaleHeight
    topInset: 0
    bottomInset: 0
    flat: false
    Material.background: Theme.primary
    Material.elevation: 0

    Accessible.name: _favorite ? "حذف نشان تست" : "نشان کردن تست"
    Keys.onReturnPressed: root.clicked()
    Keys.onEnterPressed: root.clicked()

    contentItem: MaterialIcon {
        objectName: "testFavIcon"
        size: 22
        color: "white"
        text: root._favorite ? "bookmark" : "bookmark_border"
    }

    onClicked: if (root.test)
        root.bookmarkChanged(TestFavorite.toggle(root.test, TestFavorite.Button))
}
