import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tavirel

// The bookmarked contents ("/bookmarks"): a tab per category, each a list of content cards.
Page {
    id: page

    property var route
    readonly property color barColor: Theme.dark ? "#5C6FE1" : "#8998FE"

    objectName: "favoriteListScreen"
    background: Rectangle { color: Theme.background }

    function close() {
        if (page.StackView.view && page.StackView.view.depth > 1)
            Router.back()
        else
            Router.go("/profile")
    }

    FavoriteListController {
        id: controller
    }

    Shortcut {
        sequences: [StandardKey.Refresh, "Ctrl+R"]
        enabled: page.visible && pages.currentItem !== null
        onActivated: pages.currentItem.model.refresh()
    }

    header: AppBarSimple {
        title: controller.loading || controller.errorText !== "" ? "" : "نشانک ها"
        size: 20
        showBack: true
        backgroundColor: page.barColor
        onBackTapped: page.close()
    }

    CategoryTabLoading {
        anchors.fill: parent
        visible: controller.loading
        active: visible
    }

    ErrorView {
        anchors.fill: parent
        visible: !controller.loading && controller.errorText !== ""
        showRetry: true
        onRetryTapped: controller.retry()
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        visible: !controller.loading && controller.errorText === ""

        CategoryTabBar {
            id: tabs
            Layout.fillWidth: true
            color: page.barColor
            model: controller.categories
            barObjectName: "favoriteTabs"
        }
        StackLayout {
            id: pages
            readonly property Item currentItem: children.length > currentIndex && currentIndex >= 0 ? children[currentIndex] : null
            Layout.fillWidth: true
            Layout.fillHeight: true
            currentIndex: tabs.currentIndex
            Repeater {
                model: controller.categories
                FavoriteTabView {
                    required property var modelData
                    category: modelData
                }
            }
        }
    }
}
