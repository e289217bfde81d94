import QtQuick
import QtQuick.Controls
import Tavirel

// The product grid: the catalogue (or one collection's lessons) page by page in 1, 2 or 3
// columns, with the "show more" cell while there are more pages. Loads when first active.
Item {
    id: root

    // A collection's id to list its lessons; 0 for the whole catalogue.
    property alias parentId: listModel.parentId
    // Fixed column count; 0 follows the window's width.
    property int columns: 0
    property bool active: true
    // Shown above the cards, scrolling with them.
    property Component header: null
    property alias model: listModel
    property alias grid: grid

    onActiveChanged: if (active) listModel.start()
    // A layout may hide the view right after it is made (a tab not in front): ask only if it is
    // still active once that has settled.
    Component.onCompleted: Qt.callLater(() => { if (root.active) listModel.start() })

    // The desktop form of pull-to-refresh, as on the other lists.
    Shortcut {
        sequences: [StandardKey.Refresh, "Ctrl+R"]
        enabled: root.active && root.visible
        onActivated: listModel.refresh()
    }

    ProductListModel {
        id: listModel
    }

    GridView {
        id: grid

        objectName: "productGrid"
        readonly property int columnCount: root.columns > 0 ? root.columns : DesignScale.isXXLarge ? 3 : DesignScale.isLarge ? 2 : 1

        anchors.fill: parent
        model: listModel.display === PagedList.Items ? listModel : null
        cellWidth: width / columnCount
        cellHeight: 170 + 8
        cacheBuffer: height
        boundsBehavior: Flickable.DragOverBounds
        keyNavigationEnabled: true
        activeFocusOnTab: true
        bottomMargin: 72
        ScrollBar.vertical: AppScrollBar {}
        header: root.header

        // Pull past the top to refresh.
        onDragEnded: if (contentY < originY - 80 && listModel.display === PagedList.Items) listModel.refresh()

        delegate: ProductCard {
            required property var item
            required property int index
            width: grid.cellWidth - 4
            height: grid.cellHeight - 8
            x: 2
            product: item
            position: index
        }

        footer: Item {
            width: grid.width
            height: listModel.display === PagedList.Items && listModel.hasMorePages ? more.implicitHeight : 0
            LoadMoreView {
                id: more
                anchors.horizontalCenter: parent.horizontalCenter
                visible: listModel.display === PagedList.Items && listModel.hasMorePages
                loading: listModel.loadingMore
                position: listModel.count
                onTapped: listModel.loadMore()
            }
        }
    }

    // Below the header: the placeholder, the error view or the empty view.
    Item {
        id: state

        anchors.fill: parent
        anchors.topMargin: grid.headerItem ? grid.headerItem.height : 0
        visible: listModel.display !== PagedList.Items

        ProductListLoading {
            anchors.fill: parent
            visible: listModel.display === PagedList.Loading
            active: visible
        }
        ErrorView {
            anchors.centerIn: parent
            visible: listModel.display === PagedList.Error
            showRetry: true
            onRetryTapped: listModel.refresh()
        }
        Column {
            objectName: "emptyProducts"
            anchors.centerIn: parent
            visible: listModel.display === PagedList.Empty
            spacing: 12

            Rectangle {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 200
                height: 200
                radius: 100
                color: Theme.secondary
                CachedNetworkImage {
                    anchors.centerIn: parent
                    width: 140
                    height: 140
                    path: "assets/images/box.png"
                    rounded: false
                }
            }
            Item {
                width: 1
                height: 38
            }
            BoldText {
                anchors.horizontalCenter: parent.horizontalCenter
                text: "محصول جدیدی یافت نشد!"
                horizontalAlignment: Text.AlignHCenter
            }
            SecondaryText {
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(implicitWidth, root.width - 32)
                text: "در حال حاضر محصول جدیدی برای خرید وجود ندارد"
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
            }
        }
    }
}
