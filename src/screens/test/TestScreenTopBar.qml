import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tavirel

// The practice screen's top bar: a close (or back) button at the start, an optional title, the
// countdown pill in the centre and the report flag at the end.
ToolBar {
    id: root

    property string title
    property bool showClose: true
    // The back arrow instead of the cross (the error view).
    property bool backArrow: false
    property bool showPill: false
    property string pillText
    property bool showReport: false

    signal closeTapped
    signal reportTapped

    objectName: "testTopBar"
    implicitHeight: 56
    Material.foreground: Theme.onAppBar
    Material.theme: Material.Dark
    background: Rectangle {
        color: Theme.appBar
    }

    ToolButton {
        id: close

        objectName: "closeButton"
        visible: root.showClose
        anchors.verticalCenter: parent.verticalCenter
        anchors.left: parent.left
        anchors.leftMargin: 4
        focusPolicy: Qt.StrongFocus
        Accessible.name: root.backArrow ? "بازگشت" : "بستن"
        ToolTip.visible: hovered
        ToolTip.text: Accessible.name
        ToolTip.delay: 600
        contentItem: MaterialIcon {
            text: root.backArrow ? (root.LayoutMirroring.enabled ? "arrow_forward" : "arrow_back") : "close"
            color: Theme.onAppBar
        }
        onClicked: root.closeTapped()
    }

    BoldText {
        objectName: "topBarTitle"
        visible: root.title !== ""
        anchors.verticalCenter: parent.verticalCenter
        anchors.left: close.visible ? close.right : parent.left
        anchors.leftMargin: close.visible ? 4 : 16
        anchors.right: parent.right
        anchors.rightMargin: 16
        text: root.title
        size: 18
        color: Theme.onAppBar
        elide: Text.ElideRight
        maximumLineCount: 1
        horizontalAlignment: Text.AlignLeft
    }

    Rectangle {
        objectName: "countdownPill"
        visible: root.showPill
        anchors.centerIn: parent
        width: Math.max(72, pill.implicitWidth + 32)
        height: 34
        radius: height / 2
        color: Qt.rgba(1, 1, 1, 0.18)
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.45)
        Accessible.role: Accessible.StaticText
        Accessible.name: "زمان باقی مانده " + root.pillText

        BoldText {
            id: pill

            objectName: "countdownText"
            anchors.centerIn: parent
            text: root.pillText
            size: 17
            color: Theme.onAppBar
        }
    }

    ToolButton {
        objectName: "reportButton"
        visible: root.showReport
        anchors.verticalCenter: parent.verticalCenter
        anchors.right: parent.right
        anchors.rightMargin: 4
        focusPolicy: Qt.StrongFocus
        Accessible.name: "گزارش تست"
        ToolTip.visible: hovered
        ToolTip.text: "گزارش تست"
        ToolTip.delay: 600
        contentItem: MaterialIcon {
            text: "flag"
            color: Theme.onAppBar
        }
        onClicked: root.reportTapped()
    }
}
