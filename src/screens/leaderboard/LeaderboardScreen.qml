import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tavirel

// Today's ranking ("/leaderboard"): the explanation, the listed students, and the student's own
// row below them when not listed. Tapping another student opens the details dialog.
Page {
    id: page

    property var route

    background: Rectangle { color: Theme.background }

    LeaderboardController {
        id: controller

        objectName: "leaderboardController"
        Component.onCompleted: fetch()
    }

    Component.onCompleted: StatusBar.changeStatusColor(Theme.dark ? "#4679F7" : "#1157FA")

    function close() {
        if (page.StackView.view && page.StackView.view.depth > 1)
            Router.back()
        else
            Router.go("/dashboard")
    }

    // Esc closes the details dialog before the screen.
    function handleBack() {
        if (details.opened) {
            details.close()
            return true
        }
        return false
    }

    header: AppBarSimple {
        title: controller.loaded && controller.errorText === "" ? "جدول رده بندی" : ""
        showBack: true
        onBackTapped: page.close()
    }

    Shimmer {
        objectName: "leaderboardLoading"
        visible: controller.loading || (!controller.loaded && controller.errorText === "")
        anchors.top: parent.top
        anchors.topMargin: 16
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(parent.width, 900) - 32

        Column {
            width: parent.width
            spacing: 8
            Repeater {
                model: 8
                PlaceholderCard { width: parent.width; cardHeight: 56 }
            }
        }
    }

    ErrorView {
        objectName: "leaderboardError"
        anchors.fill: parent
        visible: !controller.loading && controller.errorText !== ""
        showRetry: true
        onRetryTapped: controller.fetch()
    }

    ListView {
        id: list

        objectName: "rankList"
        visible: !controller.loading && controller.loaded && controller.errorText === ""
        anchors.fill: parent
        model: controller.entries
        spacing: 8
        clip: true
        keyNavigationEnabled: true
        ScrollBar.vertical: AppScrollBar {}
        header: Item {
            width: list.width
            height: explanation.height + 24
            Rectangle {
                id: explanation

                x: (list.width - width) / 2
                y: 12
                width: Math.min(list.width, 900) - 32
                height: explanationText.implicitHeight + 24
                radius: 12
                color: Theme.secondary
                PrimaryText {
                    id: explanationText

                    anchors.fill: parent
                    anchors.margins: 12
                    text: "رده بندی بر اساس تعداد تست های صحیح امروز هر کاربر می باشد.همچنین شما میتوانید با ضربه روی هر کابر اطلاعات کامل تست زنی کاربر را مشاهده نمایید"
                    size: 14
                    color: "white"
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignLeft
                }
            }
        }
        footer: Item { width: 1; height: 16 }
        delegate: Item {
            required property var modelData
            width: list.width
            height: row.height

            RankRow {
                id: row

                objectName: "rankRow" + (modelData.kind === "rank" ? modelData.rank : modelData.kind)
                x: (parent.width - width) / 2
                width: Math.min(parent.width, 900) - 32
                entry: modelData
                onClicked: {
                    if (modelData.tappable) {
                        controller.showUserRank(modelData.index)
                        details.open()
                    }
                }
            }
        }
    }

    DialogRankDetailsView {
        id: details

        objectName: "rankDetails"
        parent: Overlay.overlay
        details: controller.details
        onAdoptTapped: controller.adopt()
        onClosed: controller.closeDetails()
    }
}
