import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tavirel

// The main button of an account form: 80% of the card's width, centred, white on blue. While
// busy, a progress indicator stands in its place.
Item {
    id: root

    property string text
    property bool busy: false

    signal clicked
    // While busy: the user gives up waiting on the service.
    signal cancelled

    width: parent ? parent.width : implicitWidth
    implicitHeight: 48

    AbstractButton {
        id: button

        objectName: "mainButton"
        anchors.horizontalCenter: parent.horizontalCenter
        width: root.width * 0.8
        height: parent.height
        visible: !root.busy
        text: root.text
        hoverEnabled: true
        onClicked: root.clicked()
        Keys.onReturnPressed: root.clicked()
        Keys.onEnterPressed: root.clicked()

        background: Rectangle {
            radius: 8
            color: button.down ? Theme.brandPressed : button.hovered || button.visualFocus ? Theme.brandHovered : Theme.brand

            // The keyboard focus ring.
            Rectangle {
                anchors.fill: parent
                anchors.margins: -4
                radius: 11
                color: "transparent"
                border.width: 2
                border.color: Theme.focusRing
                visible: button.visualFocus
            }
        }
        contentItem: BoldText {
            text: button.text
            color: Theme.onPrimary
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
        }

        HoverHandler {
            cursorShape: Qt.PointingHandCursor
        }
    }

    BusyIndicator {
        id: indicator

        objectName: "busyIndicator"
        anchors.centerIn: parent
        height: parent.height
        width: height
        visible: root.busy
        running: visible
        Material.accent: Theme.brandOnCard
    }
    AbstractButton {
        id: cancelButton

        objectName: "cancelWaiting"
        anchors.left: indicator.right
        anchors.leftMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        height: parent.height
        visible: root.busy
        text: "لغو"
        Accessible.name: text
        hoverEnabled: true
        onClicked: root.cancelled()
        Keys.onReturnPressed: root.cancelled()
        Keys.onEnterPressed: root.cancelled()
        // Reached with Tab while busy (it never takes the focus by itself: an impatient second
        // Enter must not give up the sign-in); afterwards the focus goes back to the main button.
        onVisibleChanged: {
            if (!visible && activeFocus)
                Qt.callLater(() => button.forceActiveFocus());
        }

        contentItem: BoldText {
            text: cancelButton.text
            color: Theme.brandOnCard
            verticalAlignment: Text.AlignVCenter
        }
        background: Rectangle {
            color: "transparent"
            radius: 8
            border.width: cancelButton.visualFocus ? 2 : 0
            border.color: Theme.focusRing
        }

        HoverHandler {
            cursorShape: Qt.PointingHandCursor
        }
    }
}
