import QtQuick
import QtQuick.Controls
import Tavirel

// Stands in for a screen that is not built yet; shows the route it was asked for.
Page {
    property var route

    background: Rectangle { color: Theme.background }

    Column {
        anchors.centerIn: parent
        spacing: 8
        Label {
            anchors.horizontalCenter: parent.horizontalCenter
            text: route ? (route.name || route.screen) : ""
            font.pixelSize: 22
            font.weight: Font.Bold
            color: Theme.titleText
            textFormat: Text.PlainText
        }
        Label {
            anchors.horizontalCenter: parent.horizontalCenter
            text: route ? route.location : ""
            color: Theme.bodyText
            textFormat: Text.PlainText
        }
    }
}
