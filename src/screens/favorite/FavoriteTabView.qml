import QtQuick
import QtQuick.Controls
import Tavirel

// One category of the bookmark screen: its bookmarked contents, ten at a time. A card whose
// bookmark goes off leaves at once; any bookmark or note change loads the list again.
Item {
    id: root

    required property var category
    property alias model: tabModel

    FavoriteTabModel {
        id: tabModel
        categoryId: root.category.id
    }

    onVisibleChanged: if (visible) tabModel.start()
    Component.onCompleted: if (visible) tabModel.start()

    CategoryTabLoading {
        anchors.fill: parent
        visible: tabModel.display === PagedList.Loading
        active: visible
    }

    ErrorView {
        anchors.fill: parent
        visible: tabModel.display === PagedList.Error
        showRetry: true
        onRetryTapped: tabModel.refresh()
    }

    Column {
        anchors.centerIn: parent
        width: Math.min(parent.width - 32, 420)
        visible: tabModel.display === PagedList.Empty
        spacing: 12
        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 200
            height: 200
            radius: 100
            objectName: "emptyCircle"
            color: Theme.secondary // the accent colour
            Image {
                anchors.centerIn: parent
                width: 140
                height: 140
                fillMode: Image.PreserveAspectFit
                source: ImageSources.resolve("assets/images/box.png")
            }
        }
        BoldText {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "تستی یافت نشد!"
            size: 18
        }
        SecondaryText {
            width: parent.width
            text: "درحال حاضر تستی را برای نمایش نشان نکردید"
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
        }
    }

    ListView {
        id: list

        objectName: "favoriteList"
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(parent.width - 16, 900)
        visible: tabModel.display === PagedList.Items
        model: tabModel
        spacing: 4
        clip: true
        cacheBuffer: height
        topMargin: 8
        bottomMargin: 72
        ScrollBar.vertical: AppScrollBar {}

        delegate: ContentCard {
            required property var item
            required property int index
            width: list.width
            content: item
            position: index
            showFixButton: true
            onFavoriteChanged: favorite => tabModel.bookmarkChanged(item.id, favorite)
            onFixTapped: tabModel.openLawTests(item.id)
        }

        footer: Item {
            width: list.width
            height: tabModel.hasMorePages ? more.implicitHeight : 0
            LoadMoreView {
                id: more
                anchors.horizontalCenter: parent.horizontalCenter
                visible: tabModel.hasMorePages
                loading: tabModel.loadingMore
                position: tabModel.count
                onTapped: tabModel.loadMore()
            }
        }
    }
}
