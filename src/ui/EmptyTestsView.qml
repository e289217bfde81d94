import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tavirel

// The practice lists' empty state, pointing to the shop: its button goes to "/shop" (and
// emits shopTapped() for screens that want to know).
Item {
    id: root

    signal shopTapped

    implicitWidth: column.implicitWidth + 48
    implicitHeight: column.implicitHeight

    ColumnLayout {
        id: column

        anchors.centerIn: parent
        width: parent.width - 48
        spacing: 0

        BoldText {
            Layout.fillWidth: true
            size: 14
            text: "محتوایی یافت نشد!"
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
        }
        PrimaryText {
            Layout.fillWidth: true
            Layout.topMargin: 4
            size: 14
            text: "برای دریافت تست های بیشتر می توانید به بخش فروشگاه اپلیکیشن مراجعه نمایید"
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
        }
        Button {
            id: shop

            objectName: "shopButton"
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 8
            Material.background: Theme.primary
            text: "فروشگاه"
            contentItem: PrimaryText {
                size: 14
                text: shop.text
                color: Theme.onPrimary
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
            onClicked: {
                root.shopTapped();
                Router.go("/shop");
            }
        }
    }
}
