import QtQuick
import QtQuick.Controls
import Tavirel

// Stands in for a tab page that is not built yet.
Item {
    property string title

    Label {
        anchors.centerIn: parent
        text: parent.title
        font.pixelSize: 22
        font.weight: Font.Bold
        color: Theme.titleText
        textFormat: Text.PlainText
    }
}
