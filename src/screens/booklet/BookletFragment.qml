import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tavirel

// The booklets tab: PDF booklets and recordings in 1, 2 or 3 columns by the window's width. Loads
// its first page when first shown and keeps it while other tabs are shown; F5 or Ctrl+R reloads.
Item {
    id: root

    property alias model: booklets
    property alias grid: grid

    BookletListModel {
        id: booklets
    }

    onVisibleChanged: if (visible) booklets.start()
    // The shell's layout hides a tab not in front right after making it: ask only if still shown.
    Component.onCompleted: Qt.callLater(() => { if (root.visible) booklets.start() })

    // The desktop form of pull-to-refresh.
    Shortcut {
        sequences: [StandardKey.Refresh, "Ctrl+R"]
        enabled: root.visible
        onActivated: booklets.refresh()
    }

    BookletFragmentLoading {
        anchors.fill: parent
        visible: booklets.display === PagedList.Loading || booklets.display === PagedList.Empty && booklets.loading
        active: visible
    }

    ErrorView {
        anchors.fill: parent
        visible: booklets.display === PagedList.Error
        showRetry: true
        onRetryTapped: booklets.refresh()
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        visible: booklets.display === PagedList.Items || booklets.display === PagedList.Empty

        // Tall while the list is at its top, the toolbar's height once it scrolls.
        ToolBar {
            id: header

            objectName: "bookletsBar"
            Layout.fillWidth: true
            Layout.preferredHeight: Math.max(56, 80 - Math.max(0, grid.contentY - grid.originY + grid.topMargin))
            Material.foreground: Theme.onAppBar
            Material.theme: Material.Dark
            // The tab's own colour, as its cards' icons.
            background: Rectangle { color: Theme.dark ? "#BD7160" : "#FF9781" }

            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 16
                anchors.rightMargin: 4
                spacing: 0

                BoldText {
                    objectName: "appBarTitle"
                    Layout.fillWidth: true
                    text: "جزوات"
                    size: 24
                    color: "white"
                    horizontalAlignment: Text.AlignLeft
                }
                ToolButton {
                    objectName: "supportButton"
                    visible: !DesignScale.isLarge
                    Accessible.name: "پشتیبانی"
                    ToolTip.visible: hovered
                    ToolTip.text: "پشتیبانی"
                    contentItem: MaterialIcon {
                        text: "support_agent"
                        color: "white"
                    }
                    onClicked: Router.push("/support")
                }
            }
        }

        GridView {
            id: grid

            objectName: "bookletGrid"
            readonly property int columns: DesignScale.isXXLarge ? 3 : DesignScale.isLarge ? 2 : 1

            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            leftMargin: 8
            rightMargin: 8
            topMargin: 8
            bottomMargin: 8
            model: booklets
            cellWidth: (width - leftMargin - rightMargin) / columns
            cellHeight: 76
            cacheBuffer: height
            boundsBehavior: Flickable.DragOverBounds
            keyNavigationEnabled: true
            activeFocusOnTab: true
            ScrollBar.vertical: AppScrollBar {}

            delegate: BookletCardView {
                required property var item
                required property int index
                width: grid.cellWidth
                height: grid.cellHeight
                booklet: item
                position: index
            }

            footer: Item {
                width: grid.width - grid.leftMargin - grid.rightMargin
                height: booklets.hasMorePages ? more.implicitHeight : 0
                LoadMoreView {
                    id: more
                    anchors.horizontalCenter: parent.horizontalCenter
                    visible: booklets.hasMorePages
                    loading: booklets.loadingMore
                    position: booklets.count
                    onTapped: booklets.loadMore()
                }
            }
        }
    }
}
