import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tavirel

// Smart planning ("/settings/planning"): the form over the owned packages, saved with createPlan;
// a placeholder while the packages load and the error view when they could not.
Page {
    id: page

    property var route

    background: Rectangle { color: Theme.background }

    PlanningController {
        id: controller

        objectName: "planningController"
        onPlanSaved: Router.push("/settings/plan")
    }

    Component.onCompleted: {
        StatusBar.changeStatusColor(Theme.dark ? "#0F4C75" : "#1157FA")
        controller.start()
    }

    // The top bar's arrow: it leaves even while a plan is saving (the answer then finds the
    // form gone and opens nothing).
    property bool _leaving: false
    function close() {
        if (page.StackView.view && page.StackView.view.depth > 1) {
            page._leaving = true
            Router.back()
            page._leaving = false
        } else {
            Router.go("/profile")
        }
    }

    // A system back request: closes the picker first and is refused while saving.
    function handleBack() {
        if (picker.opened) {
            picker.close()
            return true
        }
        return controller.saving && !page._leaving
    }

    readonly property bool showForm: !controller.loading && controller.errorText === ""

    header: AppBarSimple {
        title: controller.loading ? "لطفا کمی صبر کنید" : page.showForm ? "برنامه ریزی هوشمند" : ""
        showBack: !controller.loading
        onBackTapped: page.close()

        LabelView {
            objectName: "planModeBadge"
            visible: page.showForm
            text: UserBloc.state.isPlanMode ? "فعال" : "غیرفعال"
            color: UserBloc.state.isPlanMode ? "#90C02D" : "#B92121"
        }
    }

    Shimmer {
        objectName: "planningLoading"
        visible: controller.loading
        anchors.top: parent.top
        anchors.topMargin: 16
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(parent.width, 900) - 32

        Column {
            width: parent.width
            spacing: 10
            PlaceholderLine { width: parent.width; lineWidth: parent.width * 0.4; lineHeight: 18 }
            PlaceholderCard { width: parent.width; cardHeight: 56 }
            PlaceholderLine { width: parent.width; lineWidth: parent.width * 0.4; lineHeight: 18 }
            PlaceholderCard { width: parent.width; cardHeight: 44 }
            Repeater {
                model: 4
                PlaceholderCard { width: parent.width; cardHeight: 48 }
            }
        }
    }

    ErrorView {
        objectName: "planningError"
        anchors.fill: parent
        anchors.bottomMargin: bottom.height
        visible: !controller.loading && controller.errorText !== ""
        showRetry: true
        onRetryTapped: controller.loadPackages()
    }

    Flickable {
        id: flick

        objectName: "planningForm"
        visible: page.showForm
        anchors.fill: parent
        anchors.bottomMargin: bottom.height
        contentWidth: width
        contentHeight: form.implicitHeight + 32
        clip: true
        ScrollBar.vertical: AppScrollBar {}

        PlanningForm {
            id: form

            x: (flick.width - width) / 2
            y: 16
            width: Math.min(flick.width, 900) - 32
            controller: controller
            onDateCardTapped: {
                controller.preparePicker(picker.picker)
                picker.show()
            }
        }
    }

    JalaliRangePickerDialog {
        id: picker

        objectName: "rangePicker"
        parent: Overlay.overlay
        onAccepted: controller.takeRange(picker.picker)
    }

    ColumnLayout {
        id: bottom

        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        spacing: 0

        BusyIndicator {
            objectName: "savingSpinner"
            visible: controller.saving
            running: visible
            Layout.preferredWidth: 48
            Layout.preferredHeight: 48
            Layout.alignment: Qt.AlignHCenter
            Layout.margins: 8
        }
        RowLayout {
            visible: page.showForm && !controller.saving
            Layout.fillWidth: true
            Layout.maximumWidth: 900
            Layout.alignment: Qt.AlignHCenter
            Layout.margins: 8
            spacing: 8

            Button {
                objectName: "showPlanButton"
                visible: UserBloc.state.isPlanActivated
                Layout.fillWidth: true
                text: "نمایش برنامه"
                highlighted: true
                Material.accent: Theme.secondary
                font: Typography.primaryTypographyStyle(15)
                onClicked: Router.push("/settings/plan")
            }
            Button {
                objectName: "savePlanButton"
                Layout.fillWidth: true
                text: "ذخیره و فعال سازی"
                highlighted: true
                Material.accent: Theme.primary
                font: Typography.primaryTypographyStyle(15)
                onClicked: controller.save()
            }
        }
    }
}
