import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tavirel

// The plan calendar ("/settings/plan"): one numbered row per planned lesson with the weekday and
// Jalali date of its day, paged through the shared list base.
Page {
    id: page

    property var route

    background: Rectangle { color: Theme.background }

    PlanCalendarModel { id: plans }

    Component.onCompleted: {
        StatusBar.changeStatusColor(Theme.dark ? "#0F4C75" : "#1157FA")
        plans.refresh()
    }

    function close() {
        if (page.StackView.view && page.StackView.view.depth > 1)
            Router.back()
        else
            Router.go("/profile")
    }

    header: AppBarSimple {
        title: plans.display === PagedList.Items || plans.display === PagedList.Empty ? "تقویم برنامه ریزی" : ""
        showBack: true
        onBackTapped: page.close()
    }

    ErrorView {
        objectName: "planError"
        anchors.fill: parent
        visible: plans.display === PagedList.Error
        showRetry: true
        onRetryTapped: plans.refresh()
    }

    Shimmer {
        objectName: "planLoading"
        visible: plans.display === PagedList.Loading
        anchors.top: parent.top
        anchors.topMargin: 16
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(parent.width, 900) - 32

        Column {
            width: parent.width
            spacing: 6
            Repeater {
                model: 10
                PlaceholderCard { width: parent.width; cardHeight: 48 }
            }
        }
    }

    ColumnLayout {
        visible: plans.display === PagedList.Items || plans.display === PagedList.Empty
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(parent.width, 900)
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 12
            spacing: 8
            BoldText { Layout.preferredWidth: 48; text: "ردیف"; size: 14; horizontalAlignment: Text.AlignLeft }
            BoldText { Layout.fillWidth: true; text: "عنوان درس"; size: 14; horizontalAlignment: Text.AlignLeft }
            BoldText { Layout.preferredWidth: 96; text: "تاریخ"; size: 14; horizontalAlignment: Text.AlignHCenter }
        }
        Rectangle { Layout.fillWidth: true; height: 1; color: Theme.divider }

        ListView {
            id: list

            objectName: "planList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            model: plans
            clip: true
            keyNavigationEnabled: true
            ScrollBar.vertical: AppScrollBar {}
            delegate: ItemDelegate {
                required property var item
                required property int index
                width: list.width
                focusPolicy: Qt.StrongFocus
                Accessible.name: item.number + "، " + item.title + "، " + item.weekday + " " + item.date
                contentItem: RowLayout {
                    spacing: 8
                    PrimaryText { Layout.preferredWidth: 48; text: String(item.number); size: 14; horizontalAlignment: Text.AlignLeft }
                    PrimaryText {
                        Layout.fillWidth: true
                        text: item.title
                        size: 14
                        wrapMode: Text.Wrap
                        horizontalAlignment: Text.AlignLeft
                    }
                    ColumnLayout {
                        Layout.preferredWidth: 96
                        spacing: 0
                        SecondaryText { Layout.fillWidth: true; text: item.weekday; size: 13; horizontalAlignment: Text.AlignHCenter }
                        BoldText { Layout.fillWidth: true; text: item.date; size: 13; color: Theme.primaryText; horizontalAlignment: Text.AlignHCenter }
                    }
                }
                Rectangle {
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    height: 1
                    color: Theme.divider
                }
            }
            footer: Item {
                width: list.width
                height: plans.loadingMore ? 56 : 0
                Shimmer {
                    visible: plans.loadingMore
                    anchors.fill: parent
                    anchors.margins: 4
                    PlaceholderCard { width: parent.width; cardHeight: 48 }
                }
            }
        }
    }
}
