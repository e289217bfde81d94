import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tavirel

// One product ("/product/:slug"): its image, title, price row and description, a collection's
// single lessons, and the cart buttons while the product is not owned.
Page {
    id: page

    property var route
    readonly property var product: controller.product
    readonly property bool owned: product !== undefined && product.owned
    // Re-read on every cart change.
    readonly property int toggle: product !== undefined && CartBloc.cart !== undefined
                                  ? CartBloc.toggleOf(product.id) : CartBloc.Add

    objectName: "productBuy"
    background: Rectangle { color: Theme.background }

    function close() {
        if (page.StackView.view && page.StackView.view.depth > 1)
            Router.back()
        else
            Router.go("/shop")
    }

    ProductBuyController {
        id: controller
        slug: page.route && page.route.arguments.slug ? page.route.arguments.slug : ""
    }

    header: AppBarSimple {
        title: ""
        showBack: true
        onBackTapped: page.close()
    }

    Shimmer {
        anchors.fill: parent
        visible: controller.loading
        active: visible
        Column {
            width: parent ? parent.width : 0
            PlaceholderAppBar { width: parent.width }
            Repeater {
                model: 3
                PlaceholderCard { width: parent.width; cardHeight: 80 }
            }
        }
    }

    ErrorView {
        anchors.fill: parent
        visible: !controller.loading && controller.errorText !== ""
        showRetry: true
        onRetryTapped: controller.retry()
    }

    Component {
        id: details
        ColumnLayout {
            width: parent ? parent.width : 0
            spacing: 12

            CachedNetworkImage {
                Layout.fillWidth: true
                Layout.preferredHeight: 224
                path: page.product ? page.product.image : ""
            }
            RowLayout {
                Layout.fillWidth: true
                Layout.leftMargin: 16
                Layout.rightMargin: 16
                spacing: 8
                BoldText {
                    objectName: "productTitle"
                    Layout.fillWidth: true
                    text: page.product ? page.product.title : ""
                    size: 16
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignLeft
                }
                LabelView {
                    visible: controller.testsText !== ""
                    text: controller.testsText
                    color: "#1157FA"
                }
            }
            RowLayout {
                objectName: "priceRow"
                Layout.leftMargin: 16
                Layout.rightMargin: 16
                visible: !page.owned
                spacing: 8
                PrimaryText {
                    visible: controller.regularPriceText !== ""
                    text: controller.regularPriceText
                    size: 14
                    font.strikeout: true
                    color: Theme.mutedText
                }
                BoldText {
                    text: controller.priceText
                    size: 15
                    color: page.product && page.product.discountPercent >= 1 ? "#B92121" : Theme.bodyText
                }
                LabelView {
                    visible: controller.discountText !== ""
                    text: controller.discountText
                    color: "#B92121"
                }
            }
            SecondaryText {
                Layout.fillWidth: true
                Layout.leftMargin: 16
                Layout.rightMargin: 16
                text: page.product ? page.product.description : ""
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
            }
            BoldText {
                objectName: "lessonsHeading"
                Layout.leftMargin: 16
                visible: controller.isCollection
                text: "تک درس ها"
                size: 15
            }
        }
    }

    // The page scrolls as one: the product above, a collection's lessons below it.
    Item {
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(parent.width, 900)
        visible: !controller.loading && controller.errorText === "" && page.product !== undefined

        ProductListView {
            anchors.fill: parent
            visible: controller.isCollection
            active: controller.isCollection
            parentId: controller.isCollection ? page.product.id : 0
            columns: DesignScale.isLarge ? 2 : 1
            header: details
        }
        Flickable {
            anchors.fill: parent
            visible: !controller.isCollection
            contentHeight: single.implicitHeight + 96
            clip: true
            ScrollBar.vertical: AppScrollBar {}
            Loader {
                id: single
                width: parent.width
                active: !controller.isCollection
                sourceComponent: details
            }
        }
    }

    // The cart buttons, at the bottom corner, while the product is not owned.
    Row {
        objectName: "cartButtons"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        spacing: 8
        visible: !controller.loading && page.product !== undefined && !page.owned
        LayoutMirroring.enabled: false

        RoundButton {
            objectName: "removeFromCart"
            visible: page.toggle === CartBloc.Remove
            anchors.verticalCenter: parent.verticalCenter
            Accessible.name: "حذف از سبد خرید"
            Material.background: "#B92121"
            contentItem: MaterialIcon { text: "remove_shopping_cart"; size: 20; color: "white" }
            onClicked: CartBloc.removed(page.product.id)
        }
        RoundButton {
            id: main
            objectName: "cartMain"
            radius: 24
            height: 48
            leftPadding: 20
            rightPadding: 20
            Accessible.name: label.text
            Material.background: page.toggle === CartBloc.Included ? "#808080"
                               : page.toggle === CartBloc.Remove ? "#008000" : "#1157FA"
            onClicked: {
                if (page.toggle === CartBloc.Included)
                    controller.showIncluded()
                else if (page.toggle === CartBloc.Remove)
                    controller.openCart()
                else
                    CartBloc.added(page.product)
            }
            contentItem: Row {
                spacing: 8
                LayoutMirroring.enabled: true
                MaterialIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    text: page.toggle === CartBloc.Remove ? "shopping_cart" : "add_shopping_cart"
                    size: 18
                    color: "white"
                }
                Label {
                    id: label
                    anchors.verticalCenter: parent.verticalCenter
                    text: page.toggle === CartBloc.Remove ? "اتمام خرید" : "افزودن به سبد خرید"
                    color: "white"
                    textFormat: Text.PlainText
                    font.weight: Font.Bold
                    font.family: Theme.fontFamily
                }
            }
        }
    }
}
