import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tavirel

// The shop tab: the blue bar with the cart badge, then the product grid whose header is the
// featured carousel (it scrolls away with the grid).
Item {
    id: root

    readonly property bool dark: Theme.dark
    readonly property color shopBlue: dark ? "#5C6FE1" : "#8998FE"

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        ToolBar {
            id: bar

            objectName: "shopBar"
            Layout.fillWidth: true
            implicitHeight: 56
            z: 1
            background: Rectangle {
                color: root.shopBlue
            }

            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 16
                anchors.rightMargin: 4
                spacing: 0

                BoldText {
                    text: "فروشگاه"
                    size: 24
                    color: Theme.onPrimary
                }
                Item {
                    Layout.fillWidth: true
                }
                ToolButton {
                    objectName: "supportButton"
                    visible: !DesignScale.isLarge
                    Accessible.name: "پشتیبانی"
                    ToolTip.visible: hovered
                    ToolTip.text: "پشتیبانی"
                    contentItem: MaterialIcon {
                        text: "support_agent"
                        color: Theme.onPrimary
                    }
                    onClicked: ShopActions.openSupport()
                }
                ToolButton {
                    id: cartButton

                    objectName: "shopCartButton"
                    Accessible.name: "سبد خرید"
                    ToolTip.visible: hovered
                    ToolTip.text: "سبد خرید"
                    contentItem: MaterialIcon {
                        text: "shopping_cart"
                        color: Theme.onPrimary
                    }
                    onClicked: ShopActions.openCart()

                    Rectangle {
                        objectName: "cartBadge"
                        visible: CartBloc.total > 0
                        // Drawn over the icon, not under it, so the number can be read.
                        z: 1
                        anchors.top: parent.top
                        anchors.right: parent.right
                        anchors.margins: 4
                        width: Math.max(18, badgeText.implicitWidth + 8)
                        height: 18
                        radius: 9
                        color: "#B92121"
                        PrimaryText {
                            id: badgeText
                            anchors.centerIn: parent
                            size: 11
                            text: CartBloc.total
                            color: Theme.onPrimary
                        }
                    }
                }
            }
        }

        ProductListView {
            id: list

            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.leftMargin: 8
            Layout.rightMargin: 8
            active: root.visible
            header: FeaturedProductsView {
                width: list.width
                shown: root.visible
            }
        }
    }
}
