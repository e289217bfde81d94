import QtQuick
import QtQuick.Controls
import Tavirel

// Password recovery: the number first; once the code has been sent, the code and the new
// password below the locked number.
Page {
    id: page

    property var route

    // Back leads to sign-in.
    function handleBack() {
        controller.back();
        return true;
    }

    background: null
    StackView.onActivated: phoneField.forceActiveFocus()

    RecoveryController {
        id: controller

        onFocusRequested: field => [phoneField, codeField, passwordField, repeatField][field].forceActiveFocus()
    }

    AuthLayout {
        anchors.fill: parent

        header: [
            BoldText {
                objectName: "recoveryTitle"
                width: parent.width
                topPadding: 8
                bottomPadding: 12
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                size: 24
                // Over the blue top of the artwork, or the dark page.
                color: Theme.onPrimary
                text: "بازیابی حساب کاربری"
            }
        ]

        AuthField {
            id: phoneField

            objectName: "phoneField"
            width: parent.width
            enabled: controller.step === 0
            label: "شماره موبایل"
            hint: "به عنوان مثال: ۰۹۱۲۳۴۵۶۷۸۹"
            icon: "mail_outline"
            textFieldType: TextFieldType.PHONE
            keyboardHints: Qt.ImhDigitsOnly
            inputFormatter: DigitsValidator {}
            maxLength: controller.phoneMaxLength
            errorText: controller.usernameError
            onTextChanged: controller.username = text
            onSubmitted: controller.onSubmitTap()
        }
        AuthField {
            id: codeField

            objectName: "codeField"
            width: parent.width
            visible: controller.step === 1
            label: "کد یکبار مصرف"
            hint: "کد یکبار مصرف را وارد نمایید"
            icon: "lock_outline"
            textFieldType: TextFieldType.OTHER
            keyboardHints: Qt.ImhDigitsOnly
            inputFormatter: DigitsValidator {}
            maxLength: controller.codeMaxLength
            nextFocus: passwordField
            errorText: controller.codeError
            onTextChanged: controller.code = text
        }
        AuthField {
            id: passwordField

            objectName: "passwordField"
            width: parent.width
            visible: controller.step === 1
            label: "رمز عبور جدید"
            hint: "رمز عبور جدید را وارد نمایید"
            icon: "lock_outline"
            textFieldType: TextFieldType.PASSWORD
            nextFocus: repeatField
            errorText: controller.passwordError
            onTextChanged: controller.password = text
        }
        AuthField {
            id: repeatField

            objectName: "repeatPasswordField"
            width: parent.width
            visible: controller.step === 1
            label: "تکرار رمز عبور"
            hint: "تکرار رمز عبور جدید شما"
            icon: "lock_outline"
            textFieldType: TextFieldType.PASSWORD
            errorText: controller.repeatPasswordError
            onTextChanged: controller.repeatPassword = text
            onSubmitted: controller.onSubmitTap()
        }
        Item {
            width: 1
            height: 14
        }
        AuthButton {
            text: controller.buttonText
            busy: controller.busy
            onClicked: controller.onSubmitTap()
        }
        Item {
            width: 1
            height: 16
        }
        TextLink {
            anchors.horizontalCenter: parent.horizontalCenter
            objectName: "loginLink"
            text: "ورود به حساب کاربری"
            bold: true
            color: Theme.titleText
            onClicked: controller.openLogin()
        }
        Item {
            width: 1
            height: 8
        }
    }
}
