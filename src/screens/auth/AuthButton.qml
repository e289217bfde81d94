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
        objectName: "busyIndicator"
        anchors.centerIn: parent
        height: parent.height
        width: height
        visible: root.busy
        running: visible
        Material.accent: Theme.brandOnCard
    }
}
