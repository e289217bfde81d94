import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tavirel

// Profile editing ("/settings/profile"): first and last name, mobile number, e-mail and national
// code. Checked only on "ذخیره"; a failed check shows under its field and takes the focus there.
Page {
    id: page

    property var route

    objectName: "profileUpdateScreen"
    background: Rectangle { color: Theme.background }

    ProfileUpdateController {
        id: controller

        objectName: "profileUpdateController"
        onFocusRequested: field => [nameField, lastNameField, phoneField, emailField, nationalCodeField][field].forceActiveFocus()
        onSaved: page.close()
    }

    Component.onCompleted: {
        StatusBar.changeStatusColor(Theme.dark ? "#0F4C75" : "#1157FA");
        // The fields start with the user's values; edits flow back into the controller.
        nameField.text = controller.name;
        lastNameField.text = controller.lastName;
        phoneField.text = controller.username;
        emailField.text = controller.email;
        nationalCodeField.text = controller.nationalCode;
    }
    StackView.onActivated: nameField.forceActiveFocus()

    function close() {
        if (page.StackView.view && page.StackView.view.depth > 1)
            Router.back()
        else
            Router.go("/profile")
    }

    header: AppBarSimple {
        title: "ویرایش پروفایل"
        showBack: true
        onBackTapped: page.close()
    }

    Flickable {
        id: flick

        anchors.fill: parent
        contentWidth: width
        contentHeight: form.implicitHeight + 24
        boundsBehavior: Flickable.DragAndOvershootBounds
        clip: true
        ScrollBar.vertical: AppScrollBar {}

        Column {
            id: form

            x: (flick.width - width) / 2
            y: 12
            width: Math.min(flick.width, 900) - 24
            spacing: 0

            AuthField {
                id: nameField

                objectName: "nameField"
                width: parent.width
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
                width: parent.width
                label: "نام خانوادگی"
                hint: "نام خانوادگی شما"
                icon: "person_outline"
                textFieldType: TextFieldType.NAME
                nextFocus: phoneField
                errorText: controller.lastNameError
                onTextChanged: controller.lastName = text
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
                nextFocus: emailField
                errorText: controller.usernameError
                onTextChanged: controller.username = text
            }
            AuthField {
                id: emailField

                objectName: "emailField"
                width: parent.width
                label: "آدرس ایمیل"
                hint: "به عنوان مثال: " + String.fromCharCode(0x2066) + "name@example.com" + String.fromCharCode(0x2069)
                icon: "alternate_email"
                textFieldType: TextFieldType.EMAIL
                nextFocus: nationalCodeField
                errorText: controller.emailError
                onTextChanged: controller.email = text
            }
            AuthField {
                id: nationalCodeField

                objectName: "nationalCodeField"
                width: parent.width
                label: "کد ملی"
                hint: "به عنوان مثال: 0920000000"
                icon: "fingerprint"
                textFieldType: TextFieldType.OTHER
                keyboardHints: Qt.ImhDigitsOnly
                inputFormatter: DigitsValidator {}
                errorText: controller.nationalCodeError
                onTextChanged: controller.nationalCode = text
                onSubmitted: controller.onUpdateTap()
            }
            Item {
                width: 1
                height: 8 // 24 after the last field, 16 of which the field leaves itself
            }
        }
    }

    footer: Column {
        Item {
            width: 1
            height: 12
        }
        Item {
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(parent.width, 900)
            height: saveButton.height + 8

            FullWidthButton {
                id: saveButton

                objectName: "saveProfileButton"
                x: 12
                y: 4
                width: parent.width - 24
                text: "ذخیره"
                busy: controller.busy
                spinnerColor: "#1157FA"
                onClicked: controller.onUpdateTap()
            }
        }
    }
}
