import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tavirel

// A product's contents ("/content/:slug"), of one kind when the location says "category", ten at a
// time with "show more"; golden for summaries, blue otherwise. F5 or Ctrl+R reloads.
Page {
    id: page

    property var route
    readonly property color barColor: contents.golden ? (Theme.dark ? "#A57F12" : "#DAA520")
                                                      : (Theme.dark ? "#5C6FE1" : "#8998FE")

    objectName: "productDetails"
    background: Rectangle { color: Theme.background }

    function close() {
        if (page.StackView.view && page.StackView.view.depth > 1)
            Router.back()
        else
            Router.go(contents.display === PagedList.Error ? "/shop" : "/dashboard")
    }

    ProductContentsModel {
        id: contents
        slug: page.route && page.route.arguments.slug ? page.route.arguments.slug : ""
        category: page.route && page.route.arguments.category ? page.route.arguments.category : ""
        content: page.route && page.route.arguments.content ? page.route.arguments.content : ""
    }

    Component.onCompleted: {
        StatusBar.changeStatusColor(page.barColor)
        contents.start()
    }

    Shortcut {
        sequences: [StandardKey.Refresh, "Ctrl+R"]
        enabled: page.visible
        onActivated: contents.refresh()
    }

    header: AppBarSimple {
        title: contents.display === PagedList.Loading ? "لطفا کمی صبر کنید"
             : contents.display === PagedList.Error ? "" : contents.title
        showBack: true
        backgroundColor: page.barColor
        onBackTapped: page.close()
    }

    Shimmer {
        anchors.fill: parent
        visible: contents.display === PagedList.Loading
        active: visible
        Column {
            width: parent ? parent.width : 0
            topPadding: 8
            Repeater {
                model: 6
                PlaceholderCard {
                    width: parent.width
                    cardHeight: 100
                }
            }
        }
    }

    ErrorView {
        anchors.fill: parent
        visible: contents.display === PagedList.Error
        showRetry: true
        onRetryTapped: contents.refresh()
    }

    ColumnLayout {
        anchors.centerIn: parent
        width: Math.min(parent.width - 32, 420)
        visible: contents.display === PagedList.Empty
        spacing: 12
        Rectangle {
            Layout.alignment: Qt.AlignHCenter
            implicitWidth: 200
            implicitHeight: 200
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
            Layout.alignment: Qt.AlignHCenter
            text: "محتوایی یافت نشد!"
            size: 18
        }
        SecondaryText {
            Layout.fillWidth: true
            text: "درحال حاضر محتوایی برای این محصول یافت نشد"
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
        }
    }

    ListView {
        id: list

        objectName: "contentList"
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(parent.width - 16, 900)
        visible: contents.display === PagedList.Items
        model: contents
        spacing: 4
        clip: true
        cacheBuffer: height
        topMargin: 8
        bottomMargin: 8
        ScrollBar.vertical: AppScrollBar {}
        activeFocusOnTab: true
        keyNavigationEnabled: true

        delegate: ContentCard {
            required property var item
            required property int index
            width: list.width
            content: item
            position: index
            textSettings: true // the display toolbar below changes how the texts read
        }

        footer: Item {
            width: list.width
            height: contents.hasMorePages ? more.implicitHeight : 0
            LoadMoreView {
                id: more
                anchors.horizontalCenter: parent.horizontalCenter
                visible: contents.hasMorePages
                loading: contents.loadingMore
                position: contents.count
                onTapped: contents.loadMore()
            }
        }
    }

    footer: DisplayToolbarView {}
}
