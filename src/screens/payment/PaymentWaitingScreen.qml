import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tavirel

// While the user pays in the browser: the order as the service last told it, the hint to
// re-check after paying, and the re-check itself. Closing leads home and restarts the app.
Rectangle {
    id: root

    // Null for a moment while the cart screen is torn down, before this page goes.
    required property PaymentWaitingController controller
    readonly property var order: controller ? controller.order : ({ "id": 0, "status": -1 })
    readonly property int tone: controller ? controller.tone : PaymentWaitingController.Waiting
    readonly property color statusColor: tone === PaymentWaitingController.Paid ? "#90C02D"
                                         : tone === PaymentWaitingController.Failed ? "#B92121" : Theme.primary

    objectName: "paymentWaiting"
    color: "#4679F7"
    // The only thing on screen while it is open: it takes the keyboard from the cart below.
    focus: true
    Component.onCompleted: closeButton.forceActiveFocus()

    // Keeps clicks from reaching the cart below.
    MouseArea {
        anchors.fill: parent
    }

    ToolButton {
        id: closeButton

        objectName: "paymentClose"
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
        onClicked: root.controller?.back()
    }

    Flickable {
        anchors.fill: parent
        anchors.topMargin: 56
        contentHeight: column.implicitHeight + 32
        clip: true

        ColumnLayout {
            id: column

            width: Math.min(parent.width - 32, 600)
            anchors.horizontalCenter: parent.horizontalCenter
            y: 16
            spacing: 0

            Rectangle {
                objectName: "paymentHint"
                visible: root.controller?.showHint ?? false
                Layout.fillWidth: true
                Layout.bottomMargin: 12
                implicitHeight: hint.implicitHeight + 32
                radius: Theme.cardRadius
                color: "#F57C00"
                PrimaryText {
                    id: hint
                    anchors.fill: parent
                    anchors.margins: 16
                    text: "بعد از تکمیل پرداخت بر روی بررسی مجدد سفارش ضربه بزنید تا سفارش شما تکمیل شود"
                    size: 18
                    color: "white"
                    wrapMode: Text.Wrap
                }
            }

            Rectangle {
                Layout.fillWidth: true
                implicitHeight: card.implicitHeight + 32
                radius: Theme.cardRadius
                color: Theme.card

                ColumnLayout {
                    id: card

                    anchors.fill: parent
                    anchors.margins: 16
                    spacing: 0

                    Rectangle {
                        objectName: "paymentStatusCircle"
                        Layout.alignment: Qt.AlignHCenter
                        implicitWidth: 80
                        implicitHeight: 80
                        radius: 40
                        color: root.statusColor
                        MaterialIcon {
                            objectName: "paymentStatusIcon"
                            anchors.centerIn: parent
                            size: 50
                            color: "white"
                            text: root.controller?.statusIcon ?? "payment"
                        }
                    }
                    BoldText {
                        objectName: "paymentTitle"
                        visible: text.length > 0
                        Layout.alignment: Qt.AlignHCenter
                        Layout.topMargin: 18
                        text: root.controller?.title ?? ""
                        size: 20
                        color: root.tone === PaymentWaitingController.Waiting ? Theme.titleText : root.statusColor
                    }
                    RowLayout {
                        Layout.fillWidth: true
                        Layout.topMargin: 24
                        PrimaryText { text: "آیدی تراکنش" }
                        Item { Layout.fillWidth: true }
                        TextEdit {
                            objectName: "orderId"
                            readOnly: true
                            selectByMouse: true
                            textFormat: TextEdit.PlainText
                            text: root.order.id
                            color: Theme.bodyText
                            font.family: Theme.fontFamily
                            font.pixelSize: 16
                        }
                    }
                    RowLayout {
                        visible: root.order.referenceId !== undefined
                        Layout.fillWidth: true
                        Layout.topMargin: 8
                        PrimaryText { text: "کد پیگیری" }
                        Item { Layout.fillWidth: true }
                        TextEdit {
                            objectName: "referenceId"
                            readOnly: true
                            selectByMouse: true
                            textFormat: TextEdit.PlainText
                            text: root.order.referenceId !== undefined ? root.order.referenceId : ""
                            color: Theme.bodyText
                            font.family: Theme.fontFamily
                            font.pixelSize: 16
                        }
                    }
                    RowLayout {
                        Layout.fillWidth: true
                        Layout.topMargin: 8
                        PrimaryText { text: "مبلغ تراکنش" }
                        Item { Layout.fillWidth: true }
                        PrimaryText {
                            objectName: "orderAmount"
                            text: root.controller?.amountText ?? ""
                        }
                    }
                    Item { implicitHeight: 24 }
                    Button {
                        objectName: "recheckButton"
                        visible: (root.controller?.canRecheck ?? false) && !(root.controller?.rechecking ?? false)
                        Layout.fillWidth: true
                        text: "بررسی مجدد پرداخت"
                        Material.background: root.statusColor
                        Material.foreground: "white"
                        onClicked: root.controller?.recheck()
                    }
                    BusyIndicator {
                        visible: root.controller?.rechecking ?? false
                        running: visible
                        Layout.alignment: Qt.AlignHCenter
                    }
                    Item {
                        visible: root.controller?.canRecheck ?? false
                        implicitHeight: 8
                    }
                    Button {
                        objectName: "homeButton"
                        visible: root.controller?.showHome ?? false
                        Layout.fillWidth: true
                        text: "صفحه اصلی"
                        Material.background: Theme.secondary
                        Material.foreground: "white"
                        onClicked: root.controller?.back()
                    }
                }
            }
        }
    }
}
