import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tavirel

// The learning method ("/settings/algorithm"): Leitner or a custom method with its repetitions
// and waiting times. Saving asks before a change and goes back once it is done.
Page {
    id: page

    property var route

    background: Rectangle { color: Theme.background }

    AlgorithmController {
        id: controller

        objectName: "algorithmController"
        onCloseRequested: page.close()
    }

    Component.onCompleted: StatusBar.changeStatusColor(Theme.dark ? "#0F4C75" : "#1157FA")

    function close() {
        if (page.StackView.view && page.StackView.view.depth > 1)
            Router.back()
        else
            Router.go("/profile")
    }

    header: AppBarSimple {
        title: "شیوه یادگیری"
        showBack: true
        onBackTapped: page.close()
    }

    Flickable {
        id: flick

        anchors.fill: parent
        anchors.bottomMargin: bottom.height
        contentWidth: width
        contentHeight: column.implicitHeight + 32
        clip: true
        ScrollBar.vertical: AppScrollBar {}

        ColumnLayout {
            id: column

            x: (flick.width - width) / 2
            y: 16
            width: Math.min(flick.width, 900) - 32
            spacing: 8

            RadioButton {
                objectName: "leitnerChoice"
                Layout.fillWidth: true
                checked: controller.type === "leitner"
                text: "لایتنر"
                font: Typography.boldTypographyStyle(15)
                onClicked: controller.type = "leitner"
            }
            SecondaryText {
                Layout.fillWidth: true
                Layout.leftMargin: 48
                Layout.topMargin: -12
                text: "بر اساس استاندارد سیستم لایتنر"
                horizontalAlignment: Text.AlignLeft
            }
            RadioButton {
                objectName: "customChoice"
                Layout.fillWidth: true
                checked: controller.type === "custom"
                text: "سفارشی"
                font: Typography.boldTypographyStyle(15)
                onClicked: controller.type = "custom"
            }

            ColumnLayout {
                objectName: "customSection"
                visible: controller.type === "custom"
                Layout.fillWidth: true
                Layout.topMargin: 8
                spacing: 12

                BoldText { text: "سفارشی سازی"; size: 15; horizontalAlignment: Text.AlignLeft }
                Rectangle { Layout.fillWidth: true; height: 1; color: Theme.divider }

                ChoiceBox {
                    objectName: "groupsBox"
                    Layout.fillWidth: true
                    label: "تعداد تکرار"
                    choices: controller.groupChoices
                    currentIndex: {
                        for (let i = 0; i < controller.groupChoices.length; ++i)
                            if (controller.groupChoices[i].value === controller.groups)
                                return i
                        return -1
                    }
                    onPicked: value => controller.setGroups(value)
                }
                Repeater {
                    model: controller.intervals
                    ChoiceBox {
                        required property var modelData
                        required property int index
                        objectName: "intervalBox" + index
                        Layout.fillWidth: true
                        visible: modelData.visible
                        label: modelData.label
                        choices: modelData.choices
                        currentIndex: modelData.index
                        onPicked: value => controller.setInterval(index, value)
                    }
                }
            }
        }
    }

    ColumnLayout {
        id: bottom

        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        spacing: 0

        Button {
            objectName: "saveButton"
            Layout.fillWidth: true
            Layout.maximumWidth: 900
            Layout.alignment: Qt.AlignHCenter
            Layout.margins: 8
            text: "ذخیره"
            enabled: controller.canSave
            highlighted: true
            Material.accent: Theme.primary
            Material.background: Theme.primary
            Material.foreground: Theme.onPrimary
            font: Typography.primaryTypographyStyle(15)
            onClicked: controller.save()
        }
    }
}
