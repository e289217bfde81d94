import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tavirel

// The plain app bar: an optional back arrow at the start, the title in white bold (not
// centred), then the actions given as children.
ToolBar {
    id: root

    property string title
    property int size: 18
    property color backgroundColor: Theme.appBar
    // Shows the back arrow, which emits backTapped().
    property bool showBack: false
    default property alias actions: actionRow.data

    signal backTapped

    implicitHeight: 56
    Material.foreground: Theme.onAppBar
    Material.theme: Material.Dark
    background: Rectangle {
        color: root.backgroundColor
    }

    RowLayout {
        anchors.fill: parent
        spacing: 0

        ToolButton {
            objectName: "backButton"
            visible: root.showBack
            Accessible.name: "بازگشت"
            ToolTip.visible: hovered
            ToolTip.text: Accessible.name
            ToolTip.delay: 600
            Layout.leftMargin: 4
            contentItem: MaterialIcon {
                // The arrow points towards the start of the line.
                text: root.LayoutMirroring.enabled ? "arrow_forward" : "arrow_back"
                color: Theme.onAppBar
            }
            onClicked: root.backTapped()

            FocusRing {}
        }
        BoldText {
            objectName: "appBarTitle"
            Layout.fillWidth: true
            Layout.leftMargin: root.showBack ? 4 : 16
            Layout.rightMargin: 8
            text: root.title
            size: root.size
            color: Theme.onAppBar
            elide: Text.ElideRight
            maximumLineCount: 1
            horizontalAlignment: Text.AlignLeft
        }
        Row {
            id: actionRow

            Layout.rightMargin: 4
        }
    }
}
