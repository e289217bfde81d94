import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tavirel

// Registration: name and last name side by side, the mobile number and the password twice.
Page {
    id: page

    property var route

    // Back leads to sign-in.
    function handleBack() {
        controller.back();
        return true;
    }

    background: null
    StackView.onActivated: nameField.forceActiveFocus()

    RegisterController {
        id: controller

        onFocusRequested: field => [nameField, lastNameField, phoneField, passwordField, repeatField][field].forceActiveFocus()
    }

    AuthLayout {
        anchors.fill: parent

        RowLayout {
            width: parent.width
            spacing: 12

            AuthField {
                id: nameField

                objectName: "nameField"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                Layout.alignment: Qt.AlignTop
                label: "نام"
                hint: "نام شما"
                icon: "person_outline"
                textFieldType: TextFieldType.NAME
                nextFocus: lastNameField
                errorText: controller.nameError
                onTextChanged: controller.name = text
            }
            AuthField {
                id: lastNameField

                objectName: "lastNameField"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                Layout.alignment: Qt.AlignTop
                label: "نام خانوادگی"
                hint: "نام خانوادگی شما"
                icon: "person_outline"
                textFieldType: TextFieldType.NAME
                nextFocus: phoneField
                errorText: controller.lastNameError
                onTextChanged: controller.lastName = text
            }
        }
        AuthField {
            id: phoneField

            objectName: "phoneField"
            width: parent.width
            label: "شماره موبایل"
            hint: "به عنوان مثال: ۰۹۱۲۳۴۵۶۷۸۹"
            icon: "phone"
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
            hint: "ایجاد رمز عبور حساب کاربری"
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
            label: "تکرار رمز عبور"
            hint: "رمز عبور را مجدد بنویسید"
            icon: "lock_outline"
            textFieldType: TextFieldType.PASSWORD
            errorText: controller.repeatPasswordError
            onTextChanged: controller.repeatPassword = text
            onSubmitted: controller.onSignupTap()
        }
        Item {
            width: 1
            height: 24 - 16 // the field already leaves 16 below itself
        }
        AuthButton {
            text: "ثبت نام"
            busy: controller.busy
            onClicked: controller.onSignupTap()
        }
        Item {
            width: 1
            height: 24
        }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 6

            SecondaryText {
                anchors.verticalCenter: parent.verticalCenter
                text: "قبلا حساب ایجاد کرده اید؟"
                color: Theme.hint
            }
            TextLink {
                anchors.verticalCenter: parent.verticalCenter
                objectName: "loginLink"
                text: "وارد حساب شوید"
                bold: true
                onClicked: controller.openLogin()
            }
        }
        Item {
            width: 1
            height: 8
        }

        footer: [
            Item {
                width: 1
                height: 20
            },
            SecondaryText {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: "با ایجاد حساب کاربری در اپلیکیشن Tavirel شما با"
            },
            Row {
                anchors.horizontalCenter: parent.horizontalCenter

                TextLink {
                    objectName: "termsLink"
                    text: "شرایط استفاده"
                    underlined: true
                    color: Theme.footnoteLink
                    onClicked: controller.openTerms()
                }
                SecondaryText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: " و "
                    color: Theme.titleText
                }
                TextLink {
                    objectName: "privacyLink"
                    text: "سیاست حفظ حریم خصوصی"
                    underlined: true
                    color: Theme.footnoteLink
                    onClicked: controller.openPrivacy()
                }
            },
            SecondaryText {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: "اپلیکیشن توافق می کنید"
            }
        ]
    }
}
