import QtQuick
import QtQuick.Controls
import Tavirel

// The category tabs of a screen: a row that scrolls sideways on the screen's colour; the chosen
// one sits on a white tab with rounded top corners. Arrow keys move between tabs.
Rectangle {
    id: root

    property alias model: bar.model
    property alias currentIndex: bar.currentIndex
    property alias barObjectName: bar.objectName
    property alias accessibleName: bar.accessibleName

    implicitHeight: 44
    color: Theme.appBar

    ListView {
        id: bar

        property string accessibleName: "دسته بندی ها"

        anchors.fill: parent
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        orientation: ListView.Horizontal
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        activeFocusOnTab: true
        keyNavigationEnabled: true
        highlightFollowsCurrentItem: false
        Accessible.role: Accessible.PageTabList
        Accessible.name: accessibleName

        delegate: AbstractButton {
            id: tab

            required property var modelData
            required property int index
            readonly property bool chosen: ListView.isCurrentItem

            height: bar.height
            leftPadding: 16
            rightPadding: 16
            topPadding: 6
            text: modelData.title
            Accessible.role: Accessible.PageTab
            Accessible.name: modelData.title
            Accessible.selected: chosen
            focusPolicy: Qt.NoFocus
            onClicked: bar.currentIndex = index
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
                    visible: tab.chosen && bar.activeFocus
                    color: "transparent"
                    radius: 8
                    border.color: Theme.focusRing
                    border.width: 2
                }
            }
        }
    }
}
