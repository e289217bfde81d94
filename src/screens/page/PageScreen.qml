import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tavirel

// One static page ("/page/:slug"): its title in the app bar and its HTML body in a column at
// most 900 wide. A placeholder while it loads, the error view with retry when it failed; a new
// slug loads the page again.
Page {
    id: page

    property var route

    background: Rectangle { color: Theme.background }

    PageController {
        id: controller

        objectName: "pageController"
        slug: page.route && page.route.arguments.slug ? page.route.arguments.slug : ""
    }

    Component.onCompleted: StatusBar.changeStatusColor(Theme.dark ? "#0F4C75" : "#1157FA")

    // Back closes the page, or leads to the dashboard when there is nothing under it.
    function close() {
        if (page.StackView.view && page.StackView.view.depth > 1)
            Router.back()
        else
            Router.go("/dashboard")
    }

    header: AppBarSimple {
        title: controller.loaded ? controller.title : ""
        showBack: true
        onBackTapped: page.close()
    }

    Shimmer {
        objectName: "pagePlaceholder"
        visible: controller.loading
        anchors.top: parent.top
        anchors.topMargin: 14
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(parent.width, 900)

        Column {
            width: parent.width
            Repeater {
                model: 8
                PlaceholderLine {
                    required property int index
                    width: parent.width
                    lineWidth: index % 4 === 3 ? parent.width * 0.5 : -1
                    lineHeight: index === 0 ? 20 : 12
                }
            }
        }
    }

    ErrorView {
        objectName: "pageError"
        anchors.fill: parent
        visible: !controller.loading && !controller.loaded
        showRetry: true
        onRetryTapped: controller.fetch()
    }

    Flickable {
        id: flick

        objectName: "pageBody"
        anchors.fill: parent
        visible: controller.loaded
        contentWidth: width
        contentHeight: body.height + 28
        boundsBehavior: Flickable.DragAndOvershootBounds
        clip: true
        ScrollBar.vertical: AppScrollBar {}

        HtmlTextView {
            id: body

            x: (flick.width - width) / 2
            y: 14
            width: Math.min(flick.width, 900) - 28
            height: implicitHeight
            text: controller.body
            applySettings: false
            style: Typography.secondaryTypographyStyle()
        }
    }
}
