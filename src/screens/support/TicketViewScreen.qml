import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tavirel

// One ticket's conversation ("/support/:slug"): the newest message at the bottom, older pages
// loaded at the top, and, while the ticket is open, a row to write and send a reply.
Page {
    id: page

    property var route
    property alias model: conversation

    objectName: "ticketViewScreen"
    background: Rectangle { color: Theme.background }

    TicketViewModel {
        id: conversation

        objectName: "ticketViewModel"
        slug: page.route && page.route.arguments.slug ? page.route.arguments.slug : ""
        onSendStarted: page.forceActiveFocus()
        onMessageSent: {
            messageField.text = conversation.text;
            list.positionViewAtBeginning();
        }
    }

    readonly property color statusColor: Theme.dark ? "#0F4C75" : "#1157FA"
    Component.onCompleted: {
        StatusBar.changeStatusColor(statusColor);
        conversation.start();
    }
    Component.onDestruction: StatusBar.changeStatusColor(statusColor)

    function close() {
        if (page.StackView.view && page.StackView.view.depth > 1)
            Router.back()
        else
            Router.go("/dashboard")
    }

    // The desktop form of pull-to-refresh.
    Shortcut {
        sequences: [StandardKey.Refresh, "Ctrl+R"]
        enabled: page.visible
        onActivated: conversation.refresh()
    }

    header: AppBarSimple {
        title: conversation.display === PagedList.Error ? "" : conversation.subject
        showBack: conversation.display !== PagedList.Loading
        onBackTapped: page.close()
    }

    // Loading: seven cards under a moving shine.
    Shimmer {
        objectName: "ticketViewLoading"
        anchors.fill: parent
        visible: conversation.display === PagedList.Loading
        active: visible

        Column {
            width: parent ? parent.width : 0
            Item { width: 1; height: 30 }
            Repeater {
                model: 7
                PlaceholderCard {
                    width: parent.width
                }
            }
        }
    }

    ErrorView {
        anchors.fill: parent
        visible: conversation.display === PagedList.Error
        showRetry: true
        onRetryTapped: conversation.refresh()
    }

    ColumnLayout {
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(parent.width, 900)
        spacing: 0
        visible: conversation.display === PagedList.Items || conversation.display === PagedList.Empty

        ListView {
            id: list

            objectName: "conversation"
            Layout.fillWidth: true
            Layout.fillHeight: true
            // Row 0, the newest message, sits at the bottom; older pages come in at the top.
            verticalLayoutDirection: ListView.BottomToTop
            model: conversation
            clip: true
            cacheBuffer: height
            boundsBehavior: Flickable.DragOverBounds
            keyNavigationEnabled: true
            activeFocusOnTab: true
            ScrollBar.vertical: AppScrollBar {}

            delegate: TicketMessageCard {
                required property var item
                required property int index
                width: list.width
                message: item
                position: index
            }

            // After the last (oldest) row, so at the top.
            footer: Item {
                width: list.width
                height: conversation.hasMorePages ? more.implicitHeight : 0
                LoadMoreView {
                    id: more
                    anchors.horizontalCenter: parent.horizontalCenter
                    visible: conversation.hasMorePages
                    loading: conversation.loadingMore
                    position: conversation.count
                    onTapped: conversation.loadMore()
                }
            }
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 1
            color: Theme.divider
        }

        RowLayout {
            objectName: "messageInputRow"
            Layout.fillWidth: true
            Layout.margins: 8
            visible: conversation.canSend
            spacing: 8

            CustomTextField {
                id: messageField

                objectName: "messageField"
                Layout.fillWidth: true
                Layout.preferredWidth: 4
                Layout.alignment: Qt.AlignBottom
                maxLines: 5
                enabled: !conversation.sending
                decoration: InputDecoration {
                    hint: "متن پیام ..."
                    verticalPadding: 10
                }
                accessibleName: "متن پیام"
                onTextChanged: conversation.text = text
                // Enter sends, as in a chat.
                onSubmitted: conversation.sendMessage()
            }
            AbstractButton {
                id: sendButton

                objectName: "sendButton"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                Layout.alignment: Qt.AlignBottom
                Layout.preferredHeight: 40 * DesignScale.scaleHeight
                Layout.minimumHeight: 40
                enabled: !conversation.sending
                text: "ارسال"
                Accessible.name: text
                hoverEnabled: true
                onClicked: conversation.sendMessage()
                Keys.onReturnPressed: conversation.sendMessage()
                Keys.onEnterPressed: conversation.sendMessage()

                background: Rectangle {
                    radius: 8
                    color: conversation.sending ? Theme.card : sendButton.down ? Qt.darker(Theme.primary, 1.15) : sendButton.hovered ? Qt.lighter(Theme.primary, 1.08) : Theme.primary
                    border.width: sendButton.visualFocus ? 2 : 0
                    border.color: Theme.focusRing
                }
                contentItem: Item {
                    BoldText {
                        anchors.centerIn: parent
                        visible: !conversation.sending
                        text: sendButton.text
                        size: 15
                        color: "white"
                    }
                    BusyIndicator {
                        anchors.centerIn: parent
                        height: parent.height
                        width: height
                        visible: conversation.sending
                        running: visible
                        Material.accent: Theme.primary
                    }
                }
            }
        }

    }

    // Ctrl+Enter sends from the field.
    Shortcut {
        sequences: ["Ctrl+Return", "Ctrl+Enter"]
        enabled: page.visible && conversation.canSend
        onActivated: conversation.sendMessage()
    }
}
