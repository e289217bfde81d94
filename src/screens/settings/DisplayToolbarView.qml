import QtQuick
import QtQuick.Controls
import Tavirel

// The small bar at the bottom of the reading screens: the dark-mode switch (its icon shows the
// theme in force) and the text-style dialog.
Rectangle {
    id: root

    // The bar's width; by default the window's, at most 900.
    property real barWidth: -1

    objectName: "displayToolbar"
    width: barWidth > 0 ? barWidth : Math.min(Window.window ? Window.window.width : 360, 900)
    height: 40 * DesignScale.scaleHeight
    radius: 8
    color: Theme.primary

    Row {
        anchors.fill: parent

        Repeater {
            model: [
                { name: "darkMode", label: "تغییر حالت تاریک و روشن" },
                { name: "textStyle", label: "تنظیمات متن" }
            ]

            Item {
                required property var modelData
                required property int index

                width: root.width / 2
                height: root.height

                ToolButton {
                    objectName: modelData.name + "Button"
                    anchors.centerIn: parent
                    width: Math.max(40, root.width / 2 - 24)
                    height: root.height
                    topInset: 0
                    bottomInset: 0
                    focusPolicy: Qt.StrongFocus
                    Accessible.name: modelData.label
                    ToolTip.visible: hovered
                    ToolTip.text: modelData.label
                    ToolTip.delay: 600
                    Keys.onReturnPressed: clicked()
                    Keys.onEnterPressed: clicked()
                    contentItem: MaterialIcon {
                        objectName: modelData.name + "Icon"
                        size: 22
                        color: "white"
                        text: index === 1 ? "text_fields" : UserBloc.isDarkMode ? "dark_mode" : "light_mode"
                    }
                    onClicked: index === 0 ? UserBloc.toggleDarkMode() : DisplayDialogs.showChangeTextStyle()
                }
            }
        }
    }
}
