import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tavirel

// The practice screen ("/test/:slug", with favorites, topic or law): one question at a time
// against a countdown. Keys: 1–4 (or ۱–۴) choose the option in that position, Enter or Space go
// on, the arrows go on or back the way the pages move, B bookmarks, Delete offers the removal,
// F1 or "?" shows the keys.
Page {
    id: page

    property var route

    readonly property bool wide: DesignScale.isXLarge
    readonly property int display: controller.display
    // For the parts below, whose own "controller" property would hide the id.
    readonly property TestScreenController screenController: controller

    objectName: "testScreen"
    focus: true
    background: ScreenBackground {}

    TestScreenController {
        id: controller

        objectName: "testScreenController"
        arguments: page.route ? page.route.arguments : ({})
    }

    function statusColour() {
        StatusBar.changeStatusColor(Theme.dark ? "#0F4C75" : "#1157FA")
    }
    Component.onCompleted: {
        statusColour();
        forceActiveFocus();
    }
    Component.onDestruction: statusColour()

    // Once a question closes (answered by key or pointer, or timed out) Enter and Space go on:
    // the keys come back to the screen from whatever control inside it had them, for none of
    // those can act on a closed question the way "next" does. A dialog keeps its own focus.
    Connections {
        target: controller

        function onOpenChanged() {
            if (!controller.questionOpen && page.activeFocus)
                page.forceActiveFocus()
        }
    }
    // Back from the answer screen (or any screen opened from here) the keys are the screen's
    // again, not those of the tile that opened it.
    StackView.onActivated: forceActiveFocus()

    // Closes the screen, or leads to `fallback` when there is nothing under it.
    function close(fallback) {
        if (page.StackView.view && page.StackView.view.depth > 1)
            Router.back()
        else
            Router.go(fallback)
    }

    Keys.onPressed: event => {
        if (display !== TestScreenController.Questions) {
            return;
        }
        const command = controller.keyCommand(event.key, event.text);
        switch (command) {
        case TestScreenController.Option1:
        case TestScreenController.Option2:
        case TestScreenController.Option3:
        case TestScreenController.Option4:
            practice.item.pager.choose(command - TestScreenController.Option1);
            break;
        case TestScreenController.Next:
            controller.next();
            break;
        case TestScreenController.Previous:
            controller.previous();
            break;
        case TestScreenController.Bookmark:
            controller.toggleBookmark();
            break;
        case TestScreenController.Remove:
            controller.showLeitner();
            break;
        case TestScreenController.Help:
            keysHelp.open();
            break;
        default:
            return;
        }
        event.accepted = true;
    }

    header: TestScreenTopBar {
        title: page.display === TestScreenController.Loading ? "لطفا کمی صبر کنید" : ""
        showClose: page.display !== TestScreenController.Loading
        backArrow: page.display === TestScreenController.Error
        showPill: page.display === TestScreenController.Questions
        pillText: controller.countdown.pillText
        showReport: page.display === TestScreenController.Questions
        onCloseTapped: page.close(page.display === TestScreenController.Error ? "/" : "/dashboard")
        onReportTapped: controller.report()
    }

    RowLayout {
        anchors.fill: parent
        spacing: 0

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            ErrorView {
                objectName: "testError"
                anchors.fill: parent
                visible: page.display === TestScreenController.Error
                showRetry: true
                onRetryTapped: controller.fetch()
            }
            TestScreenLoading {
                anchors.top: parent.top
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(parent.width, 900)
                visible: page.display === TestScreenController.Loading
            }
            TestScreenEmpty {
                anchors.fill: parent
                visible: page.display === TestScreenController.Empty
            }
            Loader {
                id: practice

                anchors.fill: parent
                active: page.display === TestScreenController.Questions
                sourceComponent: TestScreenPractice {
                    controller: page.screenController
                }
            }
        }
        TestScreenSidePanel {
            Layout.preferredWidth: 300
            Layout.fillHeight: true
            visible: page.wide && page.display === TestScreenController.Questions
            controller: page.screenController
        }
    }

    footer: Item {
        readonly property bool practising: page.display === TestScreenController.Questions
        visible: (practising && !page.wide) || page.display === TestScreenController.Empty
        implicitHeight: visible ? bar.height + 12 : 0

        Row {
            id: bar

            readonly property real contentWidth: Math.min(page.width, 900) - 24

            anchors.centerIn: parent
            spacing: 8

            DisplayToolbarView {
                id: toolbar

                visible: parent.parent.practising || page.display === TestScreenController.Empty
                barWidth: parent.parent.practising ? bar.contentWidth * 4 / 5 - bar.spacing : bar.contentWidth
            }
            RoundButton {
                id: nextButton

                objectName: "nextButton"
                visible: parent.parent.practising
                width: Math.min(bar.contentWidth / 5, toolbar.height * 1.3)
                height: toolbar.height
                radius: height / 2
                focusPolicy: Qt.StrongFocus
                enabled: !controller.loading && !controller.loadingMore
                Material.background: Theme.primary
                Accessible.name: "سوال بعدی"
                ToolTip.visible: hovered
                ToolTip.text: "سوال بعدی"
                ToolTip.delay: 600
                contentItem: Item {
                    MaterialIcon {
                        anchors.centerIn: parent
                        visible: nextButton.enabled
                        text: nextButton.LayoutMirroring.enabled ? "arrow_back" : "arrow_forward"
                        color: "white"
                    }
                    BusyIndicator {
                        anchors.centerIn: parent
                        visible: !nextButton.enabled
                        running: visible
                        width: 26
                        height: 26
                        Material.accent: "white"
                    }
                }
                onClicked: controller.next()
            }
        }
    }

    TestScreenKeysHelp {
        id: keysHelp
        parent: Overlay.overlay
    }
}
