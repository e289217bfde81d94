import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tavirel

// "/progress": this device's practice history as a heatmap of the running year, streaks, the
// daily goal, the last 30 days and the packages practised.
Page {
    id: page

    property var route

    background: Rectangle { color: Theme.background }

    function close() {
        if (page.StackView.view && page.StackView.view.depth > 1)
            Router.back()
        else
            Router.go("/dashboard")
    }

    ProgressController { id: controller }

    header: AppBarSimple {
        title: "پیشرفت من"
        showBack: true
        onBackTapped: page.close()
    }

    Flickable {
        id: flick

        anchors.fill: parent
        contentHeight: column.height + 32
        clip: true
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: column

            x: (flick.width - width) / 2
            y: 16
            width: Math.min(flick.width, 900) - 32
            spacing: 16

            PrimaryText {
                objectName: "progressEmpty"
                visible: controller.empty
                Layout.fillWidth: true
                text: "پیشرفت تو پس از اولین پاسخ هایی که در این دستگاه می دهی اینجا دیده می شود: روزهای تمرین، رشته روزهای پیاپی و درصد درستی."
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
                size: 15
            }

            // Streaks and today's goal.
            GridLayout {
                Layout.fillWidth: true
                columns: column.width >= 700 ? 3 : 1
                columnSpacing: 12
                rowSpacing: 12

                ProgressFigure {
                    objectName: "currentStreak"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    label: "رشته فعلی"
                    value: controller.digits(controller.currentStreak) + " روز"
                }
                ProgressFigure {
                    objectName: "longestStreak"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    label: "بلندترین رشته"
                    value: controller.digits(controller.longestStreak) + " روز"
                }
                ProgressFigure {
                    objectName: "todayGoal"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    label: "هدف امروز"
                    value: controller.digits(controller.todayAnswers) + " از " + controller.digits(controller.goal)
                    footnote: controller.digits(controller.goalDays) + " روز از ۳۰ روز گذشته به هدف رسیدی"
                    progress: Math.min(1, controller.todayAnswers / Math.max(1, controller.goal))
                }
            }

            ProgressHeatmap {
                id: heatmap
                Layout.alignment: Qt.AlignHCenter
                available: column.width
                controller: controller
            }

            BoldText {
                visible: !controller.empty
                text: "۳۰ روز گذشته"
                size: 15
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            ProgressChart {
                visible: !controller.empty
                Layout.fillWidth: true
                controller: controller
            }

            BoldText {
                text: "تنظیمات"
                size: 15
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            GridLayout {
                Layout.fillWidth: true
                columns: 2
                columnSpacing: 12
                PrimaryText {
                    text: "هدف روزانه (تعداد پاسخ)"
                    size: 14
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignLeft
                }
                SpinBox {
                    objectName: "goalSpin"
                    from: 1
                    to: 500
                    editable: true
                    value: controller.goal
                    onValueModified: controller.goal = value
                    Accessible.name: "هدف روزانه"
                }
                PrimaryText {
                    text: "کمترین پاسخ برای شمردن یک روز در رشته"
                    size: 14
                    Layout.fillWidth: true
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignLeft
                }
                SpinBox {
                    objectName: "minimumSpin"
                    from: 1
                    to: 500
                    editable: true
                    value: controller.minimum
                    onValueModified: controller.minimum = value
                    Accessible.name: "کمترین پاسخ روز"
                }
            }

            BoldText {
                visible: controller.packages.length > 0
                text: "بسته ها"
                size: 15
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Repeater {
                model: controller.packages
                ProgressPackageRow {
                    required property var modelData
                    Layout.fillWidth: true
                    entry: modelData
                }
            }
        }
    }
}
