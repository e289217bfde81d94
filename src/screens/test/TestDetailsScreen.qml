import QtQuick
import QtQuick.Controls
import Tavirel

// The answer, the legal texts and the summary of one question ("/test/details/:slug?type="), in
// the order the type asks for. Placeholder lines while it loads, the error view with retry when
// it failed; the text display toolbar at the bottom changes how the texts read.
Page {
    id: page

    property var route

    objectName: "testDetailsScreen"
    background: Rectangle { color: Theme.background }

    TestDetailsController {
        id: controller

        objectName: "testDetailsController"
        slug: page.route && page.route.arguments.slug ? page.route.arguments.slug : ""
        type: page.route && page.route.arguments.type ? page.route.arguments.type : ""
    }

    function statusColour() {
        StatusBar.changeStatusColor(Theme.dark ? "#0F4C75" : "#1157FA")
    }
    Component.onCompleted: statusColour()
    Component.onDestruction: statusColour()

    // Back closes the screen, or leads to the dashboard when there is nothing under it.
    function close() {
        if (page.StackView.view && page.StackView.view.depth > 1)
            Router.back()
        else
            Router.go("/dashboard")
    }

    header: AppBarSimple {
        objectName: "detailsAppBar"
        title: controller.loading ? "لطفا کمی صبر کنید" : controller.loaded ? "جزئیات تست" : ""
        size: controller.loaded ? 16 : 18
        showBack: !controller.loading
        onBackTapped: page.close()
    }

    Shimmer {
        objectName: "detailsPlaceholder"
        visible: controller.loading
        anchors.top: parent.top
        anchors.topMargin: 14
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(parent.width, 900) - 24

        Column {
            width: parent.width
            spacing: 6
            Repeater {
                model: 10
                PlaceholderLine {
                    required property int index
                    width: parent.width
                    lineWidth: index % 5 === 4 ? parent.width * 0.45 : -1
                    lineHeight: index % 5 === 0 ? 20 : 12
                }
            }
        }
    }

    ErrorView {
        objectName: "detailsError"
        anchors.fill: parent
        visible: !controller.loading && !controller.loaded
        showRetry: true
        onRetryTapped: controller.fetch()
    }

    ListView {
        id: list

        objectName: "detailsList"
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(parent.width, 900)
        visible: controller.loaded
        clip: true
        spacing: 12
        topMargin: 12
        bottomMargin: 12
        boundsBehavior: Flickable.DragAndOvershootBounds
        model: controller.contents
        ScrollBar.vertical: AppScrollBar {}

        delegate: ContentCard {
            required property var modelData
            required property int index

            x: 12
            width: ListView.view.width - 24
            content: modelData
            position: index
            forReading: true
        }
    }


    footer: Item {
        visible: controller.loaded
        implicitHeight: visible ? toolbar.height + 8 : 0

        DisplayToolbarView {
            id: toolbar

            objectName: "detailsToolbar"
            anchors.centerIn: parent
            barWidth: Math.min(page.width - 24, 900)
        }
    }
}
