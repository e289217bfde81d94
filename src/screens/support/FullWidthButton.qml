import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tavirel

// A form's main action across its whole width: white bold text on the primary colour. While busy,
// a spinner in the primary colour takes its place and taps do nothing.
Item {
    id: root

    property string text
    property bool busy: false
    property color spinnerColor: Theme.primary

    signal clicked

    implicitWidth: 200
    implicitHeight: 48
    activeFocusOnTab: false

    AbstractButton {
        id: button

        objectName: "fullWidthButton"
        anchors.fill: parent
        visible: !root.busy
        text: root.text
        hoverEnabled: true
        activeFocusOnTab: true
        Accessible.role: Accessible.Button
        Accessible.name: root.text
        onClicked: root.clicked()
        Keys.onReturnPressed: root.clicked()
        Keys.onEnterPressed: root.clicked()

        background: Rectangle {
            color: button.down ? Qt.darker(Theme.primary, 1.15) : button.hovered ? Qt.lighter(Theme.primary, 1.08) : Theme.primary

            Rectangle {
                anchors.fill: parent
                anchors.margins: 3
                color: "transparent"
                border.width: 2
                border.color: "white"
                visible: button.visualFocus
            }
        }
        contentItem: BoldText {
            text: button.text
            size: 15
            color: "white"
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
        height: parent.height - 8
        width: height
        visible: root.busy
        running: visible
        Material.accent: root.spinnerColor
    }
}
