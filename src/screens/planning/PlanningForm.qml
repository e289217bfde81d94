import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tavirel

// The planning form's body: the date card, the day chips, the package tree and the repetitions.
ColumnLayout {
    id: root

    required property PlanningController controller

    signal dateCardTapped

    spacing: 10

    component Heading: BoldText {
        Layout.fillWidth: true
        Layout.topMargin: 8
        size: 16
        horizontalAlignment: Text.AlignLeft
    }
    component Line: SecondaryText {
        Layout.fillWidth: true
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignLeft
    }
    component Note: Rectangle {
        property alias text: noteText.text
        Layout.fillWidth: true
        implicitHeight: noteText.implicitHeight + 16
        radius: 8
        color: "#90C02D"
        PrimaryText {
            id: noteText
            anchors.fill: parent
            anchors.margins: 8
            size: 13
            color: "white"
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
        }
    }

    Heading { text: "انتخاب تاریخ" }
    Line { text: "بازه زمانی برنامه ریزی هوشمند که شامل تاریخ شروع و پایان برنامه می باشد" }
    ItemDelegate {
        id: dateCard

        objectName: "dateCard"
        Layout.fillWidth: true
        Accessible.name: "بازه زمانی از " + root.controller.startText + " تا " + root.controller.endText
        onClicked: root.dateCardTapped()
        background: Rectangle {
            radius: Theme.cardRadius
            color: Theme.card
            border.color: dateCard.visualFocus ? Theme.focusRing : Theme.divider
            border.width: dateCard.visualFocus ? 2 : 1
        }
        contentItem: RowLayout {
            spacing: 8
            PrimaryText { text: "از تاریخ"; size: 14 }
            BoldText { objectName: "startText"; text: root.controller.startText; size: 15; color: Theme.primaryText }
            Item { Layout.fillWidth: true }
            PrimaryText { text: "تا تاریخ"; size: 14 }
            BoldText { objectName: "endText"; text: root.controller.endText; size: 15; color: Theme.primaryText }
            MaterialIcon { text: "date_range"; color: Theme.primaryText }
        }
    }

    Heading { text: "روز های تست زنی" }
    Line { text: "می توانید بعضی از روز های هفته مانند جمعه را برای استراحت قرار بدید تا تستی در این روز به شما نمایش داده نشود" }
    Note { text: "در روز های استراحت تست جدیدی برای شما نمایش داده نخواهد شد اما تست های تکراری نمایش داده می شود" }
    Flow {
        Layout.fillWidth: true
        spacing: 6
        Repeater {
            model: root.controller.days
            Button {
                required property var modelData
                objectName: "dayChip" + modelData.id
                checkable: true
                checked: modelData.practice
                text: modelData.label
                font: Typography.primaryTypographyStyle(13)
                Accessible.name: modelData.label + (modelData.practice ? "، روز تست زنی" : "، روز استراحت")
                Material.background: modelData.practice ? Theme.primary : Theme.card
                Material.foreground: modelData.practice ? "white" : Theme.bodyText
                onClicked: root.controller.toggleDay(modelData.id)
            }
        }
    }

    Heading { text: "بسته و درس ها" }
    Line { text: "می توانید درس یا بسته خاصی را از برنامه ریزی حذف یا اضافه نمایید.به طور پیشفرض تمامی بسته ها فعال می باشند" }
    PrimaryText {
        objectName: "noPackages"
        visible: root.controller.packages.length === 0
        Layout.fillWidth: true
        text: "شما هنوز بسته ای را خریداری نکرده اید"
        size: 14
        horizontalAlignment: Text.AlignHCenter
    }
    Repeater {
        model: root.controller.packages
        PackageTree {
            required property var modelData
            required property int index
            Layout.fillWidth: true
            entry: modelData
            packageIndex: index
            onPackageToggled: root.controller.togglePackage(index)
            onLessonToggled: (lesson, checked) => root.controller.setLesson(index, lesson, checked)
        }
    }

    Heading { text: "لایتنر" }
    Line { text: "به صورت پیش فرض طبق سیستم لایتنر تعداد تکرار ها تنظیم شده است.در صورت نیاز شما میتوانید تعداد تکرار و زمان تکرار ها را شخصی سازی کنید" }
    Note { text: "توصیه ما به شما استفاده از روش استاندارد لایتنر هست" }
    SecondaryText { Layout.fillWidth: true; text: "تعداد تکرار"; horizontalAlignment: Text.AlignLeft }
    ComboBox {
        objectName: "planGroupsBox"
        Layout.fillWidth: true
        model: [1, 2, 3, 4, 5]
        displayText: root.controller.groups + " بار تکرار"
        currentIndex: root.controller.groups - 1
        font: Typography.primaryTypographyStyle(15)
        Accessible.name: "تعداد تکرار"
        delegate: ItemDelegate {
            required property int modelData
            width: ListView.view ? ListView.view.width : implicitWidth
            text: modelData + " بار تکرار"
            font: Typography.primaryTypographyStyle(15)
        }
        onActivated: index => root.controller.groups = index + 1
    }
}
