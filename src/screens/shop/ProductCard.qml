import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tavirel

// One product of the shop: cover, title with its question count, description, and for products
// not owned the price row with the cart button; a discount badge over the corner. A tap opens
// the product (see ShopActions.cardLocation). Fades in, later for later positions.
Item {
    id: root

    required property var product
    property int position: 0
    readonly property int discount: product.discountPercent

    opacity: 0
    implicitHeight: 170
    Accessible.role: Accessible.Button
    Accessible.name: product.title

    ItemDelegate {
        id: card

        objectName: "productCard"
        anchors.fill: parent
        anchors.topMargin: 6
        padding: 10
        focusPolicy: Qt.StrongFocus
        Accessible.name: root.product.title
        background: Rectangle {
            radius: Theme.cardRadius
            color: Theme.card
            border.color: card.visualFocus ? Theme.focusRing : Theme.divider
            border.width: card.visualFocus ? 2 : 1
        }
        onClicked: ShopActions.openProduct(root.product)

        contentItem: RowLayout {
            spacing: 10

            CachedNetworkImage {
                objectName: "productCover"
                visible: !root.product.owned
                Layout.preferredWidth: 100
                Layout.preferredHeight: 140
                Layout.alignment: Qt.AlignVCenter
                path: root.product.image
                fillMode: Image.PreserveAspectCrop
            }

            ColumnLayout {
                Layout.fillWidth: true
                Layout.fillHeight: true
                // Takes what the cover leaves, whatever its texts would like.
                Layout.preferredWidth: 1
                spacing: 4

                RowLayout {
                    Layout.fillWidth: true
                    spacing: 6
                    BoldText {
                        objectName: "productTitle"
                        Layout.fillWidth: true
                        size: 14
                        text: root.product.title
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                        horizontalAlignment: Text.AlignLeft
                    }
                    LabelView {
                        objectName: "testsBadge"
                        Layout.alignment: Qt.AlignTop
                        visible: root.product.tests > 0
                        text: ShopActions.testsText(root.product.tests)
                        color: Theme.secondary
                    }
                }
                SecondaryText {
                    objectName: "productDescription"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    text: root.product.description
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    horizontalAlignment: Text.AlignLeft
                    verticalAlignment: Text.AlignTop
                }
                RowLayout {
                    objectName: "priceRow"
                    visible: !root.product.owned
                    Layout.fillWidth: true
                    spacing: 6

                    SecondaryText {
                        objectName: "regularPrice"
                        visible: root.discount > 0
                        text: ShopActions.priceText(root.product.regularPrice)
                        lineThrough: true
                    }
                    BoldText {
                        objectName: "price"
                        size: 14
                        text: ShopActions.priceText(root.product.price)
                        color: root.discount >= 1 ? "#B92121" : Theme.titleText
                    }
                    Item {
                        Layout.fillWidth: true
                    }
                    CartToggleButton {
                        product: root.product
                    }
                }
            }
        }
    }

    LabelView {
        objectName: "discountBadge"
        // Over the cover's corner; an owned pack has no cover (the badge would lie over its
        // title) and no price to discount.
        visible: root.discount > 0 && !root.product.owned
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.leftMargin: 12
        text: ShopActions.discountText(root.discount)
    }

    SequentialAnimation {
        running: true
        PauseAnimation {
            duration: Math.min(root.position, 10) * 50
        }
        NumberAnimation {
            target: root
            property: "opacity"
            to: 1
            duration: 300
        }
    }
}
