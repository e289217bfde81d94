import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tavirel

// A new support ticket ("/support-create"): a subject and a first message. From a question's
// report the subject comes ready-made and the question (and its product) travel with the ticket.
Page {
    id: page

    property var route
    readonly property var args: route && route.arguments ? route.arguments : ({})

    objectName: "createTicketScreen"
    background: Rectangle { color: Theme.background }

    CreateTicketController {
        id: controller

        objectName: "createTicketController"
        testId: page.args.testId !== undefined ? page.args.testId : ""
        productId: page.args.productId !== undefined ? page.args.productId : ""
        onFocusRequested: field => (field === CreateTicketController.Subject ? subjectField : messageField).forceActiveFocus()
        onCreated: page.close()
    }

    Component.onCompleted: {
        StatusBar.changeStatusColor(Theme.dark ? "#0F4C75" : "#1157FA");
        subjectField.text = page.args.s !== undefined ? page.args.s : "";
    }
    StackView.onActivated: subjectField.forceActiveFocus()

    function close() {
        if (page.StackView.view && page.StackView.view.depth > 1)
            Router.back()
        else
            Router.go("/dashboard")
    }

    header: AppBarSimple {
        title: "ایجاد درخواست پشتیبانی"
        showBack: true
        onBackTapped: page.close()
    }

    Flickable {
        id: flick

        anchors.fill: parent
        contentWidth: width
        contentHeight: form.implicitHeight + 40
        boundsBehavior: Flickable.DragAndOvershootBounds
        clip: true
        ScrollBar.vertical: AppScrollBar {}

        ColumnLayout {
            id: form

            x: (flick.width - width) / 2
            y: 20
            width: Math.min(flick.width, 900) - 40
            spacing: 0

            // What goes with the ticket (a reported question, its product).
            Rectangle {
                objectName: "ticketAttachment"
                visible: controller.attachmentText !== ""
                Layout.fillWidth: true
                Layout.bottomMargin: 16
                implicitHeight: attachmentRow.implicitHeight + 16
                radius: Theme.cardRadius
                color: Theme.card
                border.color: Theme.divider
                Accessible.role: Accessible.StaticText
                Accessible.name: controller.attachmentText
                RowLayout {
                    id: attachmentRow
                    anchors.fill: parent
                    anchors.margins: 8
                    spacing: 8
                    MaterialIcon {
                        text: "attach_file"
                        size: 20
                        color: Theme.brandOnCard
                    }
                    PrimaryText {
                        objectName: "ticketAttachmentText"
                        Layout.fillWidth: true
                        text: controller.attachmentText
                        textFormat: Text.PlainText
                        size: 14
                        wrapMode: Text.Wrap
                        horizontalAlignment: Text.AlignLeft
                    }
                }
            }
            BoldText {
                Layout.fillWidth: true
                text: "عنوان درخواست"
                size: 15
                horizontalAlignment: Text.AlignLeft
            }
            CustomTextField {
                id: subjectField

                objectName: "subjectField"
                Layout.fillWidth: true
                Layout.topMargin: 8
                maxLines: 2
                decoration: InputDecoration {
                    hint: "موضوع درخواست پشتیبانی"
                    icon: "subject"
                }
                errorText: controller.subjectError
                nextFocus: messageField
                accessibleName: "عنوان درخواست"
                onTextChanged: controller.subject = text
            }
            BoldText {
                Layout.fillWidth: true
                Layout.topMargin: 16
                text: "متن پیام"
                size: 15
                horizontalAlignment: Text.AlignLeft
            }
            CustomTextField {
                id: messageField

                objectName: "ticketMessageField"
                Layout.fillWidth: true
                Layout.topMargin: 8
                textFieldType: TextFieldType.MULTILINE
                minLines: 4
                maxLines: 0
                decoration: InputDecoration {
                    hint: "پیام شما ..."
                    icon: "text_snippet"
                }
                errorText: controller.messageError
                accessibleName: "متن پیام"
                onTextChanged: controller.message = text
            }
            SecondaryText {
                Layout.fillWidth: true
                Layout.topMargin: 16
                text: "برای تسریع در روند پاسخ گویی ، تا جای ممکن پیام خود را در قالب یک پیام ارسال کنید "
                size: 13
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
            }
        }
    }

    footer: Column {
        Item {
            width: 1
            height: 8
        }
        FullWidthButton {
            objectName: "submitTicketButton"
            width: parent.width
            text: "ثبت درخواست"
            busy: controller.sending
            onClicked: controller.sendTicket()
        }
    }
}
