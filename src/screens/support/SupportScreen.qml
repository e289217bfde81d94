import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tavirel

// The user's support tickets ("/support"): a tab per status, opening on the answered ones, and a
// button that starts a new ticket.
Page {
    id: page

    property var route

    objectName: "supportScreen"
    background: Rectangle { color: Theme.background }

    function close() {
        if (page.StackView.view && page.StackView.view.depth > 1)
            Router.back()
        else
            Router.go("/dashboard")
    }

    // The desktop form of pull-to-refresh.
    Shortcut {
        sequences: [StandardKey.Refresh, "Ctrl+R"]
        enabled: page.visible && pages.currentItem !== null
        onActivated: pages.currentItem.model.refresh()
    }

    header: Column {
        readonly property color barColor: Theme.dark ? Theme.appBar : Theme.primary

        ToolBar {
            width: parent.width
            height: 56
            Material.foreground: "white"
            Material.theme: Material.Dark
            background: Rectangle { color: parent.parent.barColor }

            RowLayout {
                anchors.fill: parent
                spacing: 0

                ToolButton {
                    objectName: "backButton"
                    Layout.leftMargin: 4
                    Accessible.name: "بازگشت"
                    ToolTip.visible: hovered
                    ToolTip.text: "بازگشت"
                    contentItem: MaterialIcon {
                        text: page.LayoutMirroring.enabled ? "arrow_forward" : "arrow_back"
                        color: "white"
                    }
                    onClicked: page.close()
                }
                BoldText {
                    objectName: "appBarTitle"
                    Layout.fillWidth: true
                    Layout.leftMargin: 4
                    text: "پشتیبانی"
                    size: 20
                    color: "white"
                    horizontalAlignment: Text.AlignLeft
                }
            }
        }
        Rectangle {
            width: parent.width
            height: tabs.implicitHeight
            color: parent.barColor

            TabBar {
                id: tabs

                objectName: "supportTabs"
                anchors.fill: parent
                anchors.leftMargin: 8
                anchors.rightMargin: 8
                currentIndex: 1
                background: null

                Repeater {
                    model: [
                        { label: "درحال بررسی", status: Support.TicketStatus.pending },
                        { label: "پاسخ داده شده", status: Support.TicketStatus.answered },
                        { label: "بسته شده", status: Support.TicketStatus.completed }
                    ]
                    TabButton {
                        id: tab

                        required property var modelData
                        required property int index

                        objectName: "supportTab" + index
                        text: modelData.label
                        Accessible.name: modelData.label
                        font.family: Theme.fontFamily
                        font.pixelSize: 14
                        contentItem: PrimaryText {
                            text: tab.text
                            size: 14
                            color: tab.checked ? "black" : "white"
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                            elide: Text.ElideRight
                        }
                        background: Item {
                            Rectangle {
                                // Rounded only at the top: the lower corners hide below the edge.
                                anchors.fill: parent
                                anchors.bottomMargin: -radius
                                radius: 8
                                color: "white"
                                visible: tab.checked
                            }
                            Rectangle {
                                anchors.fill: parent
                                anchors.margins: 2
                                radius: 8
                                color: "transparent"
                                border.color: Theme.focusRing
                                border.width: 2
                                visible: tab.visualFocus
                            }
                        }
                    }
                }
            }
        }
    }

    StackLayout {
        id: pages

        readonly property Item currentItem: children.length > currentIndex && currentIndex >= 0 ? children[currentIndex] : null

        anchors.fill: parent
        currentIndex: tabs.currentIndex

        SupportTabView {
            status: Support.TicketStatus.pending
        }
        SupportTabView {
            status: Support.TicketStatus.answered
        }
        SupportTabView {
            status: Support.TicketStatus.completed
        }
    }

    footer: Column {
        FullWidthButton {
            objectName: "newTicketButton"
            width: parent.width
            text: "ایجاد درخواست پشتیبانی"
            onClicked: Router.push("/support-create")
        }
    }
}
