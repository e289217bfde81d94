import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tavirel

// A command line or address; a tap copies it to the clipboard.
ItemDelegate {
    id: root

    property string code: ""

    Layout.alignment: Qt.AlignRight
    padding: 4
    Accessible.name: "کپی " + code
    background: Rectangle {
        radius: 8
        color: root.down ? Theme.divider : root.visualFocus ? Theme.focusRing : "transparent"
    }
    contentItem: Row {
        spacing: 8
        layoutDirection: Qt.LeftToRight

        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: root.code
            textFormat: Text.PlainText
            font.family: "roboto"
            font.italic: true
            color: Theme.bodyText
        }

        MaterialIcon {
            anchors.verticalCenter: parent.verticalCenter
            text: "content_copy"
            size: 18
        }
    }

    // QML has no clipboard of its own; a hidden editor copies through the system one.
    TextEdit {
        id: clipboardHelper
        visible: false
        textFormat: TextEdit.PlainText
    }

    onClicked: {
        clipboardHelper.text = root.code
        clipboardHelper.selectAll()
        clipboardHelper.copy()
        Toasts.showToastSuccess("کپی شد")
    }
}
