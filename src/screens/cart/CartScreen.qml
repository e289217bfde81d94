import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tavirel

// "/shop/cart": the service's cart line by line with its totals and the pay button; the empty
// view, or the error view when the cart could not be read; the waiting page over it all once the
// payment page went to the browser.
Page {
    id: page

    property var route
    // While the waiting page is open nothing else is on screen, the player bar included.
    readonly property bool paymentOpen: controller.waiting !== null
    readonly property bool hidesPlayer: paymentOpen

    function goBack() {
        if (StackView.view && StackView.view.depth > 1)
            Router.back()
        else
            Router.go("/shop")
    }
    function handleBack() {
        return controller.handleBack()
    }

    background: Rectangle { color: Theme.background }

    CartController {
        id: controller
    }

    header: ToolBar {
        visible: controller.display === CartController.Lines && !page.paymentOpen
        implicitHeight: visible ? 56 : 0
        Material.foreground: Theme.onAppBar
        background: Rectangle { color: Theme.appBar }

        RowLayout {
            anchors.fill: parent
            spacing: 0
            ToolButton {
                objectName: "cartBack"
                Accessible.name: "بازگشت"
                ToolTip.visible: hovered
                ToolTip.text: "بازگشت"
                contentItem: MaterialIcon {
                    text: page.LayoutMirroring.enabled ? "arrow_forward" : "arrow_back"
                    color: Theme.onAppBar
                }
                onClicked: page.goBack()
            }
            Item {
                Layout.fillWidth: true
                Layout.fillHeight: true
                Row {
                    anchors.centerIn: parent
                    spacing: 8
                    BoldText {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "سبد خرید"
                        size: 18
                        color: Theme.onAppBar
                    }
                    LabelView {
                        anchors.verticalCenter: parent.verticalCenter
                        text: CartBloc.total
                    }
                }
            }
            ToolButton {
                objectName: "cartClear"
                Accessible.name: "خالی کردن سبد خرید"
                ToolTip.visible: hovered
                ToolTip.text: "خالی کردن سبد خرید"
                enabled: !CartBloc.loading && !controller.paying
                contentItem: MaterialIcon {
                    text: "remove_shopping_cart"
                    color: Theme.onAppBar
                }
                onClicked: controller.askClear()
            }
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        visible: controller.display === CartController.Lines && !page.paymentOpen

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            ColumnLayout {
                width: Math.min(parent.width, 900)
                height: parent.height
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 0

                ListView {
                    id: lines

                    objectName: "cartLines"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    clip: true
                    model: CartBloc.cart.data
                    spacing: 4
                    topMargin: 8
                    activeFocusOnTab: true
                    ScrollBar.vertical: AppScrollBar {}
                    delegate: CartLine {
                        required property var modelData
                        width: lines.width
                        line: modelData
                        onRemoveTapped: controller.removeLine(modelData.id)
                    }
                }
                Rectangle {
                    Layout.fillWidth: true
                    implicitHeight: 1
                    color: Theme.divider
                }
                GridLayout {
                    Layout.fillWidth: true
                    Layout.margins: 16
                    columns: 2
                    rowSpacing: 8

                    PrimaryText { text: "مجموع" }
                    PrimaryText {
                        objectName: "cartTotalRegular"
                        Layout.alignment: Qt.AlignRight
                        text: controller.totalRegularText
                    }
                    PrimaryText { text: "تخفیف" }
                    PrimaryText {
                        objectName: "cartDiscount"
                        Layout.alignment: Qt.AlignRight
                        text: controller.discountText
                        color: controller.hasDiscount ? "#B92121" : Theme.bodyText
                    }
                    Rectangle {
                        Layout.columnSpan: 2
                        Layout.fillWidth: true
                        implicitHeight: 1
                        color: Theme.divider
                    }
                    BoldText { text: "قابل پرداخت" }
                    BoldText {
                        objectName: "cartTotalPrice"
                        Layout.alignment: Qt.AlignRight
                        text: controller.totalPriceText
                    }
                }
                Button {
                    objectName: "payButton"
                    visible: !controller.paying
                    Layout.fillWidth: true
                    Layout.preferredHeight: 52
                    enabled: controller.canPay
                    text: "پرداخت"
                    font.bold: true
                    font.pixelSize: 16
                    Material.background: Theme.primary
                    Material.foreground: Theme.onPrimary
                    onClicked: controller.pay()
                }
                BusyIndicator {
                    objectName: "payProgress"
                    visible: controller.paying
                    running: visible
                    Layout.alignment: Qt.AlignHCenter
                    Layout.bottomMargin: 8
                }
            }
        }
    }

    CartEmptyView {
        anchors.fill: parent
        visible: controller.display === CartController.Empty && !page.paymentOpen
        onCloseTapped: page.goBack()
    }

    Item {
        anchors.fill: parent
        visible: controller.display === CartController.Error && !page.paymentOpen
        Rectangle {
            anchors.fill: parent
            color: Theme.background
        }
        ToolButton {
            objectName: "cartErrorBack"
            anchors.top: parent.top
            anchors.left: parent.left
            Accessible.name: "بازگشت"
            contentItem: MaterialIcon {
                text: page.LayoutMirroring.enabled ? "arrow_forward" : "arrow_back"
                color: Theme.titleText
            }
            onClicked: page.goBack()
        }
        ErrorView {
            anchors.centerIn: parent
            showRetry: true
            onRetryTapped: controller.retry()
        }
    }

    Loader {
        id: waitingLoader

        // Named here: inside the page, "controller" is the page's own property.
        readonly property PaymentWaitingController waiting: controller.waiting

        anchors.fill: parent
        active: waiting !== null
        sourceComponent: PaymentWaitingScreen {
            controller: waitingLoader.waiting
        }
    }
}
