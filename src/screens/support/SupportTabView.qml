import QtQuick
import QtQuick.Controls
import Tavirel

// One status of the support screen: the user's tickets in it, ten at a time, in 1, 2 or 3
// columns by the window's width. Loads when first shown and again after any new ticket or message.
Item {
    id: root

    property alias status: tabModel.status
    property alias model: tabModel

    SupportTabModel {
        id: tabModel
    }

    onVisibleChanged: if (visible) tabModel.start()
    Component.onCompleted: Qt.callLater(() => { if (root.visible) tabModel.start() })

    Shimmer {
        objectName: "supportTabLoading"
        anchors.fill: parent
        visible: tabModel.display === PagedList.Loading
        active: visible

        Column {
            width: parent ? parent.width : 0
            Item { width: 1; height: 12 }
            Repeater {
                model: 6
                PlaceholderCard {
                    width: parent.width
                    cardHeight: 96
                }
            }
        }
    }

    ErrorView {
        anchors.fill: parent
        visible: tabModel.display === PagedList.Error
        showRetry: true
        onRetryTapped: tabModel.refresh()
    }

    // Empty: still refreshable, by the button as by F5.
    Column {
        objectName: "supportTabEmpty"
        anchors.centerIn: parent
        width: Math.min(parent.width - 32, 420)
        visible: tabModel.display === PagedList.Empty
        spacing: 8

        BoldText {
            width: parent.width
            text: "درخواستی یافت نشد!"
            size: 14
            horizontalAlignment: Text.AlignHCenter
        }
        PrimaryText {
            width: parent.width
            text: "درحال حاضر درخواستی در این قسمت وجود ندارد"
            size: 14
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
        }
        ToolButton {
            anchors.horizontalCenter: parent.horizontalCenter
            Accessible.name: "بارگذاری دوباره"
            ToolTip.visible: hovered
            ToolTip.text: "بارگذاری دوباره"
            contentItem: MaterialIcon {
                text: "refresh"
                color: Theme.primary
            }
            onClicked: tabModel.refresh()
        }
    }

    GridView {
        id: grid

        objectName: "ticketGrid"
        readonly property int columns: DesignScale.isXXLarge ? 3 : DesignScale.isLarge ? 2 : 1

        anchors.fill: parent
        visible: tabModel.display === PagedList.Items
        clip: true
        leftMargin: 8
        rightMargin: 8
        topMargin: 8
        bottomMargin: 8
        model: tabModel
        cellWidth: (width - leftMargin - rightMargin) / columns
        cellHeight: 132
        cacheBuffer: height
        boundsBehavior: Flickable.DragOverBounds
        keyNavigationEnabled: true
        activeFocusOnTab: true
        ScrollBar.vertical: AppScrollBar {}

        delegate: TicketCard {
            required property var item
            required property int index
            width: grid.cellWidth
            height: grid.cellHeight
            ticket: item
            position: index
            onTapped: tabModel.openTicket(item.id)
        }

        footer: Item {
            width: grid.width - grid.leftMargin - grid.rightMargin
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
