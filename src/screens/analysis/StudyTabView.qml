import QtQuick
import QtQuick.Controls
import Tavirel

// One category's tab of the analysis and bookmark screens: the loading placeholder, the error view
// with its retry, the empty view, or the grid of cards in 1, 2 or 3 columns by the window's
// width with "نمایش بیشتر" while more pages remain. Loads its first page when first shown.
Item {
    id: root

    property var category: null
    // The tab's list; set by the view that uses this frame.
    property PagedList model
    property alias grid: grid
    // The card of one record: given `modelData` (the record) and `index` (its place in the
    // row); it reads its width and its position in the list from its row (StudyCard does).
    property alias delegate: grid.card
    property string emptyTitle
    property string emptyText

    function maybeStart() {
        if (visible && category && model)
            model.start()
    }

    onVisibleChanged: maybeStart()
    onCategoryChanged: maybeStart()
    onModelChanged: maybeStart()

    CategoryTabLoading {
        anchors.fill: parent
        visible: root.model && root.model.display === PagedList.Loading
        active: visible
    }

    ErrorView {
        anchors.fill: parent
        visible: root.model && root.model.display === PagedList.Error
        showRetry: true
        onRetryTapped: root.model.refresh()
    }

    Column {
        anchors.centerIn: parent
        width: Math.min(parent.width - 32, 420)
        visible: root.model && root.model.display === PagedList.Empty
        spacing: 12
        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 200
            height: 200
            radius: 100
            color: Theme.primaryLight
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
            text: root.emptyTitle
            size: 18
        }
        SecondaryText {
            width: parent.width
            text: root.emptyText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
        }
    }

    // Rows of 1, 2 or 3 cards; each card is as tall as its own content (long titles wrap), and a
    // row as tall as its tallest card.
    ListView {
        id: grid

        objectName: "studyGrid"
        readonly property int columns: DesignScale.isXXLarge ? 3 : DesignScale.isLarge ? 2 : 1
        readonly property real cellWidth: width / columns
        // The tab's list itself (this view's model is the rows made of it).
        readonly property PagedList pagedModel: root.model
        property Component card

        anchors.fill: parent
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        visible: root.model && root.model.display === PagedList.Items
        model: GridRows {
            source: root.model
            columns: grid.columns
        }
        cacheBuffer: height
        boundsBehavior: Flickable.DragOverBounds
        topMargin: 8
        bottomMargin: 72
        clip: true
        Accessible.role: Accessible.List
        Accessible.name: root.category ? root.category.title : ""
        ScrollBar.vertical: AppScrollBar {}

        delegate: Row {
            id: row

            required property var items
            required property int first
            // What the cards of this row read for their size and entrance delay.
            readonly property real cellWidth: grid.cellWidth
            readonly property int rowFirst: first

            width: grid.width
            leftPadding: 4
            spacing: 8
            bottomPadding: 8

            Repeater {
                model: row.items
                delegate: grid.card
            }
        }

        footer: Item {
            width: grid.width
            height: root.model && root.model.hasMorePages ? more.implicitHeight : 0
            LoadMoreView {
                id: more
                anchors.horizontalCenter: parent.horizontalCenter
                visible: root.model && root.model.hasMorePages
                loading: root.model ? root.model.loadingMore : false
                position: root.model ? root.model.count : 0
                onTapped: root.model.loadMore()
            }
        }
    }
}
