import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tavirel

// Shown for a location that no route matches.
Page {
    id: page

    property var route

    background: Rectangle { color: Theme.background }
    header: ToolBar {
        Material.background: Theme.primary
        Material.foreground: Theme.onAppBar
        Material.elevation: 0
        Label {
            anchors.centerIn: parent
            text: "صفحه پیدا نشد!"
            font.pixelSize: Theme.appBarTitleSize
            color: Theme.onAppBar
            textFormat: Text.PlainText
        }
    }

    Column {
        anchors.centerIn: parent
        width: Math.min(page.width - 32, 600)
        spacing: 16
        // The location that could not be opened, as the characters it is made of.
        TextEdit {
            objectName: "routeError"
            width: parent.width
            readOnly: true
            selectByMouse: true
            wrapMode: TextEdit.Wrap
            horizontalAlignment: TextEdit.AlignHCenter
            textFormat: TextEdit.PlainText
            text: page.route ? page.route.error : ""
            color: Theme.bodyText
            font.family: Theme.fontFamily
            font.pixelSize: 14
        }
        Button {
            anchors.horizontalCenter: parent.horizontalCenter
            flat: true
            text: " صفحه اصلی "
            focus: true
            onClicked: Router.go("/dashboard")
        }
    }
}
