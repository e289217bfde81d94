import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tavirel

// The cart with no lines: a page in the shop's blue with the empty-cart picture and the way back
// to the shop.
Rectangle {
    id: root

    signal closeTapped

    color: Theme.dark ? "#5C6FE1" : "#8998FE"

    ToolButton {
        objectName: "cartEmptyClose"
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.margins: 4
        Accessible.name: "بستن"
        ToolTip.visible: hovered
        ToolTip.text: "بستن"
        contentItem: MaterialIcon {
            text: "close"
            color: "white"
        }
        onClicked: root.closeTapped()
    }

    Flickable {
        anchors.fill: parent
        anchors.topMargin: 56
        contentHeight: Math.max(height, column.implicitHeight + 32)
        clip: true

        ColumnLayout {
            id: column

            width: Math.min(parent.width - 32, 600)
            anchors.horizontalCenter: parent.horizontalCenter
            y: Math.max(16, (parent.height - implicitHeight) / 2)
            spacing: 0

            Item {
                Layout.alignment: Qt.AlignHCenter
                implicitWidth: 250
                implicitHeight: 270
                Rectangle {
                    anchors.bottom: parent.bottom
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 230
                    height: 230
                    radius: 115
                    color: Qt.rgba(1, 1, 1, 0.2)
                }
                CachedNetworkImage {
                    anchors.bottom: parent.bottom
                    anchors.bottomMargin: 20
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 250
                    height: 250
                    path: "assets/images/empty_cart.png"
                    rounded: false
                }
            }
            Item { implicitHeight: 40 }
            BoldText {
                Layout.alignment: Qt.AlignHCenter
                text: "سبد خرید خالی می باشد"
                size: 20
                color: "white"
            }
            Item { implicitHeight: 12 }
            PrimaryText {
                Layout.fillWidth: true
                text: "برای شروع به بخش فروشگاه اپلیکیشن بروید و محصولات خود را انتخاب نمایید"
                size: 15
                color: "white"
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
            }
            Item { implicitHeight: 24 }
            Button {
                objectName: "goToShop"
                Layout.alignment: Qt.AlignHCenter
                Layout.preferredHeight: 40 * DesignScale.scaleHeight
                text: "برو به فروشگاه"
                Material.background: "#1157FA"
                Material.foreground: "white"
                onClicked: root.closeTapped()
            }
        }
    }
}
