import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tavirel

// The shape shared by the topic-analysis and bookmarked-question screens: a bar with the back
// arrow and the title over the category tabs, one tab view per category kept alive while
// hidden, and the audio bar at the bottom. F5 or Ctrl+R loads the shown tab again.
Page {
    id: page

    property var route
    // Builds one category's tab view; it is given `category` and must have a `model`.
    property Component tabView
    readonly property Item currentTab: pages.count > 0 ? pages.itemAt(tabBar.currentIndex) : null
    readonly property color barColor: Theme.dark ? "#5C6FE1" : "#8998FE"

    function close() {
        if (page.StackView.view && page.StackView.view.depth > 1)
            Router.back()
        else
            Router.go("/profile")
    }

    background: Rectangle { color: Theme.background }

    StudyTabsController {
        id: controller
    }

    Shortcut {
        sequences: [StandardKey.Refresh, "Ctrl+R"]
        enabled: page.visible && page.currentTab !== null
        onActivated: page.currentTab.model.refresh()
    }

    header: AppBarSimple {
        title: controller.loading ? "لطفا کمی صبر کنید" : controller.errorText !== "" ? "" : page.title
        size: 20
        showBack: true
        backgroundColor: page.barColor
        onBackTapped: page.close()
    }

    Shimmer {
        anchors.fill: parent
        visible: controller.loading
        active: visible
        Column {
            width: parent ? parent.width : 0
            topPadding: 12
            spacing: 8
            Repeater {
                model: 8
                PlaceholderCard {
                    width: parent.width
                    cardHeight: 72
                }
            }
        }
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
            id: tabBar
            Layout.fillWidth: true
            color: page.barColor
            model: controller.categories
            barObjectName: "studyTabBar"
        }

        Item {
            id: body

            Layout.fillWidth: true
            Layout.fillHeight: true

            // A sideways swipe over the tab's body changes the tab, as a tap on the strip does.
            DragHandler {
                id: swipe

                property real distance: 0
                property real speed: 0

                objectName: "tabSwipe"
                target: null
                xAxis.enabled: true
                yAxis.enabled: false
                onTranslationChanged: if (active) {
                    distance = translation.x
                    speed = centroid.velocity.x
                }
                onActiveChanged: if (!active) {
                    tabBar.currentIndex = controller.swipeTarget(tabBar.currentIndex, pages.count,
                                                                 distance, speed, body.width)
                    distance = 0
                    speed = 0
                }
            }

            Repeater {
                id: pages

                model: controller.categories
                delegate: Loader {
                    required property var modelData
                    required property int index
                    readonly property var model: item ? item.model : null
                    anchors.fill: parent
                    visible: index === tabBar.currentIndex
                    sourceComponent: page.tabView
                    onLoaded: item.category = modelData
                }
            }
        }
    }
}
