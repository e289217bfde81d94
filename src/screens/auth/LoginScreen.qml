import QtQuick
import QtQuick.Controls
import Tavirel

// Sign-in with the mobile number and the password.
Page {
    id: page

    property var route

    // Back asks before leaving the application.
    function handleBack() {
        controller.requestExit();
        return true;
    }

    background: null
    StackView.onActivated: phoneField.forceActiveFocus()

    LoginController {
        id: controller

        onExitRequested: Qt.quit()
        onFocusRequested: field => [phoneField, passwordField][field].forceActiveFocus()
    }

    AuthLayout {
        anchors.fill: parent

        AuthField {
            id: phoneField

            objectName: "phoneField"
            width: parent.width
            label: "شماره موبایل"
            hint: "به عنوان مثال: ۰۹۱۲۳۴۵۶۷۸۹"
            icon: "mail_outline"
            textFieldType: TextFieldType.PHONE
            keyboardHints: Qt.ImhDigitsOnly
            inputFormatter: DigitsValidator {}
            maxLength: controller.phoneMaxLength
            nextFocus: passwordField
            errorText: controller.usernameError
            onTextChanged: controller.username = text
        }
        AuthField {
            id: passwordField

            objectName: "passwordField"
            width: parent.width
            label: "رمز عبور"
            hint: "رمز عبور"
            icon: "lock_outline"
            textFieldType: TextFieldType.PASSWORD
            suffixIconColor: Theme.brand
            errorText: controller.passwordError
            onTextChanged: controller.password = text
            onSubmitted: controller.onLoginTap()
        }
        // At the left edge, whichever way the page is laid out.
        Item {
            width: parent.width
            height: recoveryLink.height

            TextLink {
                id: recoveryLink

                objectName: "recoveryLink"
                LayoutMirroring.enabled: false
                anchors.left: parent.left
                text: "بازیابی رمز عبور"
                size: 16
                onClicked: controller.openRecovery()
            }
        }
        Item {
            width: 1
            height: 30
        }
        AuthButton {
            text: "ورود"
            busy: controller.busy
            onClicked: controller.onLoginTap()
            onCancelled: controller.cancel()
        }
        Item {
            width: 1
            height: 16
        }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 6

            SecondaryText {
                anchors.verticalCenter: parent.verticalCenter
                text: "حساب کاربری ندارید؟"
                color: Theme.hint
            }
            TextLink {
                anchors.verticalCenter: parent.verticalCenter
                objectName: "registerLink"
                text: "ایجاد حساب کاربری"
                bold: true
                onClicked: controller.openRegister()
            }
        }
        Item {
            width: 1
            height: 8
        }
    }
}
