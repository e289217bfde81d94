import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tavirel

// One content item ("/content/show/:slug") as its card, with the text display toolbar.
Page {
    id: page

    property var route

    objectName: "contentDetails"
    background: Rectangle { color: Theme.background }

    function close(fallback) {
        if (page.StackView.view && page.StackView.view.depth > 1)
            Router.back()
        else
            Router.go(fallback)
    }

    ContentDetailsController {
        id: controller
        slug: page.route && page.route.arguments.slug ? page.route.arguments.slug : ""
    }

    header: AppBarSimple {
        title: controller.loading ? "لطفا کمی صبر کنید" : controller.errorText !== "" ? "" : controller.title
        showBack: true
        backgroundColor: Theme.dark ? "#5C6FE1" : "#8998FE"
        onBackTapped: page.close(controller.errorText !== "" ? "/shop" : "/dashboard")
    }

    Shimmer {
        anchors.fill: parent
        visible: controller.loading
        active: visible
        PlaceholderCard {
            width: parent ? parent.width : 0
            cardHeight: 180
        }
    }

    PrimaryText {
        anchors.fill: parent
        anchors.margins: 24
        visible: !controller.loading && controller.errorText !== ""
        text: controller.errorText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }

    Flickable {
        anchors.fill: parent
        visible: !controller.loading && controller.errorText === "" && controller.content !== undefined
        contentHeight: column.implicitHeight + 16
        clip: true
        ScrollBar.vertical: AppScrollBar {}
        Column {
            id: column
            y: 8
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(page.width - 16, 900)
            Loader {
                width: parent.width
                active: controller.content !== undefined
                sourceComponent: ContentCard {
                    content: controller.content
                    // The display toolbar below changes how the text reads.
                    textSettings: true
                }
            }
        }
    }

    footer: DisplayToolbarView {}
}
