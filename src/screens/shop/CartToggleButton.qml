import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tavirel

// The cart button of a product: green to add, red to take out, grey when a collection in the
// cart already covers it (a tap then only explains). Redrawn with every cart change; while its
// product's change is on its way to the service it turns round instead of the cart icon.
RoundButton {
    id: root

    required property var product
    readonly property int toggle: {
        CartBloc.cart // redraw with the cart
        return CartBloc.toggleOf(root.product.id)
    }

    readonly property bool busy: CartBloc.pending.indexOf(root.product.id) >= 0

    objectName: "cartToggle"
    implicitWidth: 40
    implicitHeight: 40
    padding: 0
    Material.elevation: 0
    Material.background: toggle === CartBloc.Included ? "#808080" : toggle === CartBloc.Remove ? "#B92121" : "#008000"
    Accessible.name: toggle === CartBloc.Remove ? "حذف از سبد خرید" : "افزودن به سبد خرید"
    ToolTip.visible: hovered
    ToolTip.text: Accessible.name
    Accessible.description: busy ? "در حال به روزرسانی سبد خرید" : ""
    contentItem: Item {
        MaterialIcon {
            anchors.fill: parent
            visible: !root.busy
            text: root.toggle === CartBloc.Remove ? "remove_shopping_cart" : "add_shopping_cart"
            size: 20
            color: "white"
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
        // Made only while busy: a stopped indicator would keep the window drawing frames.
        Loader {
            anchors.centerIn: parent
            width: 28
            height: 28
            active: root.busy
            sourceComponent: BusyIndicator {
                objectName: "cartToggleBusy"
                running: true
                padding: 0
                Material.accent: "white"
            }
        }
    }
    onClicked: CartBloc.toggle(root.product)
}
