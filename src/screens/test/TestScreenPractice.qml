import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tavirel

// The question on screen: the elapsed-time bar, the package title with the repetition boxes, the
// remaining count and the outbox line, the cards, and while the question is closed on narrower
// windows the answer, laws and bookmark buttons.
Item {
    id: root

    required property TestScreenController controller
    readonly property alias pager: pager
    readonly property bool wide: DesignScale.isXLarge

    objectName: "testPractice"

    // The elapsed share of the question's time.
    Rectangle {
        id: elapsedTrack

        objectName: "elapsedBar"
        anchors.top: parent.top
        width: parent.width
        height: 2 * DesignScale.scaleHeight
        color: Theme.divider
        Accessible.role: Accessible.ProgressBar
        Accessible.name: "timer"

        Rectangle {
            anchors.right: parent.right
            height: parent.height
            width: parent.width * root.controller.countdown.elapsed
            color: root.controller.countdown.timeUp ? Theme.error : Theme.secondary
        }
    }

    ColumnLayout {
        id: column

        anchors.top: elapsedTrack.bottom
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(parent.width, 900)
        spacing: 4

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.topMargin: 8
            spacing: 8

            SecondaryText {
                objectName: "productTitle"
                Layout.fillWidth: true
                text: root.controller.current ? root.controller.current.product.title : ""
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            LeitnerView {
                groupId: root.controller.current ? root.controller.current.groupId : 0
                source: root.controller.source
                onTapped: root.controller.showLeitner()
            }
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            visible: root.controller.remainingText !== "" || root.controller.pendingText !== ""
            spacing: 8

            PrimaryText {
                id: remaining

                objectName: "remainingText"
                visible: text !== ""
                text: root.controller.remainingText
                size: 14
                color: Theme.dark ? Qt.lighter(Theme.primary, 2) : Theme.primary
            }
            Item {
                Layout.fillWidth: true
            }
            Rectangle {
                id: waiting

                objectName: "outboxChip"
                visible: root.controller.pendingText !== ""
                implicitWidth: waitingRow.implicitWidth + 20
                implicitHeight: 26
                radius: 13
                color: Theme.dark ? "#3A3320" : "#FFF4D6"
                Accessible.role: Accessible.StaticText
                Accessible.name: root.controller.pendingText

                Row {
                    id: waitingRow

                    anchors.centerIn: parent
                    spacing: 6

                    MaterialIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        size: 16
                        color: Theme.dark ? "#F2C94C" : "#8A6100"
                        text: "cloud_upload"
                    }
                    PrimaryText {
                        objectName: "outboxText"
                        anchors.verticalCenter: parent.verticalCenter
                        text: root.controller.pendingText
                        size: 13
                        color: Theme.dark ? "#F2C94C" : "#8A6100"
                    }
                }
            }
        }

        TestScreenPager {
            id: pager

            Layout.fillWidth: true
            Layout.fillHeight: true
            controller: root.controller
        }

        RowLayout {
            objectName: "closedButtons"
            Layout.fillWidth: true
            Layout.leftMargin: 12
            Layout.rightMargin: 12
            Layout.bottomMargin: 4
            visible: !root.wide && !root.controller.questionOpen
            spacing: 8

            Button {
                objectName: "answerButton"
                Layout.fillWidth: true
                implicitHeight: 40 * DesignScale.scaleHeight
                topInset: 0
                bottomInset: 0
                Layout.preferredWidth: 1
                text: "پاسخ"
                focusPolicy: Qt.TabFocus
                Accessible.name: "نمایش پاسخ"
                Material.background: Theme.primary
                Material.foreground: Theme.onPrimary
                onClicked: root.controller.showTestDetails("answer")
            }
            Button {
                objectName: "lawsButton"
                Layout.fillWidth: true
                implicitHeight: 40 * DesignScale.scaleHeight
                topInset: 0
                bottomInset: 0
                Layout.preferredWidth: 1
                text: "قوانین"
                focusPolicy: Qt.TabFocus
                Accessible.name: "نمایش قوانین"
                Material.background: Theme.primary
                Material.foreground: Theme.onPrimary
                onClicked: root.controller.showTestDetails("laws")
            }
            TestFavAppButton {
                focusPolicy: Qt.TabFocus
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                test: root.controller.current
                onBookmarkChanged: favorite => root.controller.bookmarkChanged(favorite)
            }
        }

    }
}
