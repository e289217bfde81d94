import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tavirel

// The time allowed per question, in seconds (1 to 3600; Persian digits too). "تایید" or Enter
// stores a valid time and closes; anything else shows a failure toast and the dialog stays.
// Escape or a tap outside closes it without storing.
Popup {
    id: root

    PopupName {
        popup: root
        name: "ویرایش مدت زمان تست"
    }

    readonly property bool _rightToLeft: mirrored || Qt.application.layoutDirection === Qt.RightToLeft

    function submit() {
        if (form.submit())
            close()
    }

    objectName: "dialogTestTimer"
    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(parent ? parent.width - 32 : 360, 150 * DesignScale.scaleWidth)
    padding: 16
    modal: true
    focus: true
    Material.accent: Theme.dark ? Qt.lighter(Theme.primary, 2) : Theme.primary
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    onAboutToShow: form.reset()
    onOpened: field.forceActiveFocus()

    TestTimerForm {
        id: form
    }

    Overlay.modal: Rectangle {
        color: Theme.scrim
    }

    background: Rectangle {
        radius: 12
        color: Theme.background
    }

    contentItem: ColumnLayout {
        LayoutMirroring.enabled: root._rightToLeft
        LayoutMirroring.childrenInherit: true
        spacing: 0

        RowLayout {
            spacing: 4

            MaterialIcon {
                size: 20
                color: Theme.dark ? "#5C6FE1" : "#8998FE"
                text: "timer"
            }
            BoldText {
                Layout.fillWidth: true
                size: 14
                text: "ویرایش مدت زمان تست"
            }
        }

        TextField {
            id: field

            objectName: "timerField"
            Layout.fillWidth: true
            Layout.topMargin: 12
            text: form.text
            font.family: Theme.fontFamily
            font.pixelSize: 14
            placeholderText: "مدت زمان را وارد نمایید"
            inputMethodHints: Qt.ImhDigitsOnly
            validator: DigitsValidator {}
            maximumLength: 6
            // Laid out by hand: the number starts at the right, the unit sits at the left end.
            LayoutMirroring.enabled: false
            LayoutMirroring.childrenInherit: true
            horizontalAlignment: TextInput.AlignRight
            leftPadding: suffix.width + 12
            selectByMouse: true
            Accessible.name: "مدت زمان تست به ثانیه"
            onTextEdited: form.text = text
            onAccepted: root.submit()

            PrimaryText {
                id: suffix

                anchors.left: parent.left
                anchors.leftMargin: 4
                anchors.verticalCenter: parent.verticalCenter
                size: 14
                color: Theme.mutedText
                text: "ثانیه"
            }
        }

        Button {
            objectName: "confirmTimer"
            Layout.alignment: Qt.AlignRight
            Layout.topMargin: 16
            text: "تایید"
            Material.background: Theme.primary
            Accessible.name: text
            Keys.onReturnPressed: clicked()
            Keys.onEnterPressed: clicked()
            contentItem: PrimaryText {
                size: 14
                text: parent.text
                color: "white"
                horizontalAlignment: Text.AlignHCenter
            }
            onClicked: root.submit()
        }
    }
}
