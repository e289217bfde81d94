import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tavirel

// The side rail of wide windows: the four tabs, then the leaderboard and support, which open on
// top. With labels and a header on very wide windows.
Rectangle {
    id: rail

    property int selectedIndex: 0
    property var items: [] // { label, icon }
    // Leaderboard and support, after the tabs.
    readonly property var extraItems: [{ label: "نفرات برتر", icon: "bar_chart" }, { label: "پشتیبانی", icon: "support_agent" }]
    property bool extended: false
    signal itemSelected(int index) // 0–3 tabs, 4 leaderboard, 5 support

    implicitWidth: extended ? 220 : 80
    Behavior on color { ColorAnimation { duration: 200 } }

    // Elevation: a soft shadow on the page side.
    Rectangle {
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.left: parent.right
        width: 6
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: Qt.rgba(0, 0, 0, 0.18) }
            GradientStop { position: 1; color: "transparent" }
        }
        LayoutMirroring.enabled: false
        x: rail.LayoutMirroring.enabled ? -width : rail.width
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.topMargin: 16
        spacing: 4

        ColumnLayout { // the header of very wide windows
            visible: rail.extended
            Layout.alignment: Qt.AlignHCenter
            Layout.bottomMargin: 16
            spacing: 14
            Rectangle {
                objectName: "railLogo"
                Layout.alignment: Qt.AlignHCenter
                width: 42 * DesignScale.scaleHeight + 16
                height: width
                radius: width / 2
                color: Theme.onPrimary
                Image {
                    anchors.centerIn: parent
                    height: 42 * DesignScale.scaleHeight
                    width: height
                    source: ImageSources.resolve("assets/images/ic_logo_transparent.png")
                    sourceSize: Qt.size(128, 128)
                    fillMode: Image.PreserveAspectFit
                }
            }
            Label {
                Layout.alignment: Qt.AlignHCenter
                text: "Tavirel"
                color: Theme.onPrimary
                textFormat: Text.PlainText
                font.weight: Font.Bold
                font.pixelSize: 20
            }
        }

        Repeater {
            // A count, not the list: the buttons stay while their texts and colours follow the
            // theme. Made anew inside the layout at every theme change, they crashed Qt 6.4's
            // layout engine on a pending polish.
            model: rail.items.length + rail.extraItems.length
            delegate: AbstractButton {
                id: destination
                required property int index
                readonly property var modelData: index < rail.items.length ? rail.items[index]
                                                                           : rail.extraItems[index - rail.items.length]
                readonly property bool selected: index === rail.selectedIndex
                objectName: "railItem" + index
                Layout.fillWidth: true
                Layout.preferredHeight: rail.extended ? 48 : 64
                activeFocusOnTab: true
                Accessible.name: modelData.label
                onClicked: rail.itemSelected(index)
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()
                HoverHandler { cursorShape: Qt.PointingHandCursor }

                background: Rectangle {
                    anchors.fill: parent
                    anchors.margins: 6
                    radius: 16
                    color: destination.selected ? Qt.rgba(1, 1, 1, 0.22)
                                                : (destination.hovered ? Qt.rgba(1, 1, 1, 0.1) : "transparent")
                    border.width: destination.visualFocus ? 2 : 0
                    border.color: Theme.onPrimary
                }
                contentItem: Item {
                    GridLayout {
                        anchors.centerIn: parent
                        anchors.horizontalCenterOffset: 0
                        flow: rail.extended ? GridLayout.LeftToRight : GridLayout.TopToBottom
                        columnSpacing: 12
                        rowSpacing: 2
                        width: rail.extended ? parent.width - 32 : implicitWidth
                        MaterialIcon {
                            Layout.alignment: Qt.AlignHCenter
                            text: destination.modelData.icon
                            size: 24
                            color: destination.selected ? Theme.onPrimary : Qt.rgba(1, 1, 1, 0.7)
                        }
                        Label {
                            Layout.fillWidth: rail.extended
                            Layout.alignment: Qt.AlignHCenter
                            visible: rail.extended
                            text: destination.modelData.label
                            color: destination.selected ? Theme.onPrimary : Qt.rgba(1, 1, 1, 0.8)
                            textFormat: Text.PlainText
                            font.pixelSize: 14
                            font.weight: destination.selected ? Font.Bold : Font.Normal
                        }
                    }
                }
            }
        }
        Item { Layout.fillHeight: true }
    }
}
