import QtQuick
import QtQuick.Controls
import Tavirel

// One category's packages due today, in 1, 2 or 3 columns by the window's width. Loads its first
// page when first shown; then only on refresh (F5 or Ctrl+R on the dashboard), retry, an answered
// question or a change of the plan mode.
Item {
    id: root

    required property var category
    property alias model: tabModel
    property alias grid: grid
    signal startTapped(string slug)
    signal mediaTapped(string slug)

    CategoryTabModel {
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

    EmptyTestsView {
        anchors.fill: parent
        visible: tabModel.display === PagedList.Empty
    }

    GridView {
        id: grid

        objectName: "categoryGrid"
        readonly property int columns: DesignScale.isXXLarge ? 3 : DesignScale.isLarge ? 2 : 1

        anchors.fill: parent
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        visible: tabModel.display === PagedList.Items
        model: tabModel
        cellWidth: width / columns
        cellHeight: 196
        // Delegates are made a screen ahead, so the next page is asked for before the end shows.
        cacheBuffer: height
        boundsBehavior: Flickable.DragOverBounds
        keyNavigationEnabled: true
        activeFocusOnTab: true
        topMargin: 8
        bottomMargin: 8
        ScrollBar.vertical: AppScrollBar {}

        delegate: ProductTestCard {
            required property var item
            required property int index
            width: grid.cellWidth - 8
            height: grid.cellHeight - 8
            x: 4
            product: item
            position: index
            onStartTapped: root.startTapped(item.slug)
            onMediaTapped: root.mediaTapped(item.slug)
        }

        footer: Item {
            width: grid.width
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
