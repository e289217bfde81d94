import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tavirel

// The practice dashboard: one tab per category of the catalogue, each listing the packages with
// questions due today. Its tabs keep their lists and scroll positions while other tabs of the
// shell are shown.
Item {
    id: root

    DashboardController {
        id: dashboard
    }

    // The desktop form of pull-to-refresh: the list in view loads again.
    Shortcut {
        sequences: [StandardKey.Refresh, "Ctrl+R"]
        enabled: root.visible && pages.currentItem !== null
        onActivated: pages.currentItem.model.refresh()
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        visible: dashboard.loading

        AppBarSimple {
            Layout.fillWidth: true
            title: "لطفا کمی صبر کنید"
        }
        Shimmer {
            objectName: "dashboardLoading"
            Layout.fillWidth: true
            Layout.fillHeight: true
            active: root.visible && dashboard.loading
            pulse: true
            baseColor: Theme.dark ? "#1D2930" : "#EEEEEE"
            highlightColor: Theme.dark ? "#222E37" : "#F5F5F5"
            Column {
                width: parent ? parent.width : 0
                topPadding: 12
                spacing: 15
                PlaceholderLine {
                    width: parent.width
                    lineWidth: 220
                }
                Repeater {
                    model: 9
                    PlaceholderCard {
                        width: parent.width
                        cardHeight: 100
                    }
                }
            }
        }
    }

    ErrorView {
        anchors.fill: parent
        visible: !dashboard.loading && dashboard.errorText !== ""
        showRetry: true
        onRetryTapped: dashboard.retry()
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        visible: !dashboard.loading && dashboard.errorText === ""

        AppBarSimple {
            Layout.fillWidth: true
            title: "تست های من"
            size: 20

            ToolButton {
                objectName: "planModeLabel"
                visible: dashboard.planMode
                text: "حالت برنامه ریزی"
                font.family: Theme.fontFamily
                font.pixelSize: 13
                font.weight: Font.Bold
                Material.foreground: "#90C02D"
                onClicked: dashboard.openPlan()
            }
            ToolButton {
                objectName: "progressButton"
                Accessible.name: "پیشرفت من"
                ToolTip.text: Accessible.name
                ToolTip.visible: hovered || visualFocus
                contentItem: MaterialIcon {
                    text: "insights"
                    color: Theme.onAppBar
                }
                onClicked: Router.push("/progress")

                FocusRing {}
            }
            ToolButton {
                visible: !DesignScale.isLarge
                Accessible.name: "نفرات برتر"
                ToolTip.text: Accessible.name
                ToolTip.visible: hovered
                contentItem: MaterialIcon {
                    text: "bar_chart"
                    color: Theme.onAppBar
                }
                onClicked: dashboard.openLeaderboard()
            }
            ToolButton {
                visible: !DesignScale.isLarge
                Accessible.name: "پشتیبانی"
                ToolTip.text: Accessible.name
                ToolTip.visible: hovered
                contentItem: MaterialIcon {
                    text: "support_agent"
                    color: Theme.onAppBar
                }
                onClicked: dashboard.openSupport()
            }
        }

        // The category tabs: a row that scrolls sideways; the chosen one sits on a white tab.
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 44
            color: Theme.appBar

            ListView {
                id: categoryBar

                objectName: "categoryBar"
                anchors.fill: parent
                anchors.leftMargin: 8
                anchors.rightMargin: 8
                orientation: ListView.Horizontal
                boundsBehavior: Flickable.StopAtBounds
                clip: true
                model: dashboard.categories
                activeFocusOnTab: true
                keyNavigationEnabled: true
                highlightFollowsCurrentItem: false

                delegate: AbstractButton {
                    id: tab

                    required property var modelData
                    required property int index
                    readonly property bool chosen: ListView.isCurrentItem

                    height: categoryBar.height
                    leftPadding: 16
                    rightPadding: 16
                    topPadding: 6
                    text: modelData.title
                    Accessible.role: Accessible.PageTab
                    Accessible.name: modelData.title
                    Accessible.selected: chosen
                    focusPolicy: Qt.NoFocus
                    onClicked: categoryBar.currentIndex = index
                    contentItem: Text {
                        text: tab.text
                        textFormat: Text.PlainText
                        font.family: Theme.fontFamily
                        font.pixelSize: 14
                        font.weight: tab.chosen ? Font.Bold : Font.Normal
                        color: tab.chosen ? "black" : Theme.onAppBar
                        verticalAlignment: Text.AlignVCenter
                    }
                    background: Rectangle {
                        color: tab.chosen ? "white" : tab.hovered ? Qt.rgba(1, 1, 1, 0.12) : "transparent"
                        radius: 8
                        // Only the top corners are round.
                        Rectangle {
                            anchors.left: parent.left
                            anchors.right: parent.right
                            anchors.bottom: parent.bottom
                            height: parent.radius
                            color: parent.color
                        }
                        Rectangle {
                            anchors.fill: parent
                            visible: tab.chosen && categoryBar.activeFocus
                            color: "transparent"
                            radius: 8
                            border.color: Theme.focusRing
                            border.width: 2
                        }
                    }
                }
            }
        }

        // Every category's tab stays alive; only the chosen one shows.
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            Repeater {
                id: pages

                readonly property Item currentItem: count > 0 ? itemAt(categoryBar.currentIndex) : null

                model: dashboard.categories
                CategoryTabView {
                    required property var modelData
                    required property int index
                    anchors.fill: parent
                    visible: index === categoryBar.currentIndex
                    category: modelData
                    onStartTapped: slug => dashboard.openTests(slug)
                    onMediaTapped: slug => dashboard.openMedia(slug)
                }
            }
        }
    }
}
