import QtQuick
import QtQuick.Controls
import Tavirel

// The bottom bar of narrow windows: the selected tab is a filled pill with its label, the others
// show only their icon.
Rectangle {
    id: bar

    property int selectedIndex: 0
    property var items: [] // { label, icon, color }
    signal itemSelected(int index)

    implicitHeight: 56
    color: Theme.card

    Rectangle { // a hairline to set the bar off from the page above
        anchors.top: parent.top
        width: parent.width
        height: 1
        color: Theme.divider
    }

    Row {
        id: row
        anchors.fill: parent
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        anchors.topMargin: 6
        anchors.bottomMargin: 6
        readonly property real gap: Math.max(0, (width - 110 - 40 * (bar.items.length - 1)) / Math.max(1, bar.items.length - 1))
        spacing: gap

        Repeater {
            model: bar.items
            delegate: AbstractButton {
                id: item
                required property int index
                required property var modelData
                readonly property bool selected: index === bar.selectedIndex
                objectName: "barItem" + index
                width: selected ? 110 : 40
                height: 35
                anchors.verticalCenter: parent.verticalCenter
                activeFocusOnTab: true
                Accessible.name: modelData.label
                onClicked: bar.itemSelected(index)
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()
                HoverHandler { cursorShape: Qt.PointingHandCursor }
                Behavior on width { NumberAnimation { duration: 270; easing.type: Easing.InCubic } }

                background: Rectangle {
                    radius: 50
                    color: item.selected ? item.modelData.color : "transparent"
                    border.width: item.visualFocus ? 2 : 0
                    border.color: Theme.primary
                    Behavior on color { ColorAnimation { duration: 270; easing.type: Easing.InCubic } }
                }
                contentItem: Item {
                    Label {
                        anchors.centerIn: parent
                        visible: item.selected
                        text: item.modelData.label
                        color: Theme.onPrimary
                        textFormat: Text.PlainText
                        font.weight: Font.Bold
                        font.pixelSize: 14
                        elide: Text.ElideRight
                        width: Math.min(implicitWidth, item.width - 12)
                        horizontalAlignment: Text.AlignHCenter
                    }
                    MaterialIcon {
                        anchors.centerIn: parent
                        visible: !item.selected
                        text: item.modelData.icon
                        size: 22
                        color: Qt.rgba(0.5, 0.5, 0.5, 0.3)
                    }
                }
            }
        }
    }
}
