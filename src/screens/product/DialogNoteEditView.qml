import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tavirel

// The note editor: a growing multi-line field (at least four lines) and "ذخیره", which reports
// the text (possibly empty) through saved(). A tap outside or Escape closes it without a text.
Dialog {
    id: root

    PopupName {
        popup: root
        name: "ویرایش یادداشت"
    }

    property string initialText: ""
    readonly property bool rightToLeft: mirrored || Qt.application.layoutDirection === Qt.RightToLeft

    signal saved(string text)

    objectName: "noteDialog"
    parent: Overlay.overlay
    z: 10
    modal: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    anchors.centerIn: parent
    width: Math.min(parent ? parent.width - 32 : 420, 190 * DesignScale.scaleWidth)
    padding: 16
    background: Rectangle {
        radius: Theme.dialogRadius
        color: Theme.dialog
    }
    Overlay.modal: Rectangle {
        color: Theme.scrim
    }

    onOpened: {
        field.text = root.initialText
        field.forceActiveFocus()
        field.cursorPosition = field.length
    }

    contentItem: ColumnLayout {
        spacing: 12
        LayoutMirroring.enabled: root.rightToLeft
        LayoutMirroring.childrenInherit: true

        RowLayout {
            spacing: 8
            MaterialIcon {
                text: "edit_note"
                size: 22
                color: Theme.brand
            }
            BoldText {
                Layout.fillWidth: true
                text: "ویرایش یادداشت"
                size: 15
                horizontalAlignment: Text.AlignLeft
            }
        }
        ScrollView {
            Layout.fillWidth: true
            Layout.preferredHeight: Math.min(Math.max(field.implicitHeight, 4 * 24 + 16), 320)
            TextArea {
                id: field
                objectName: "noteField"
                wrapMode: TextEdit.Wrap
                placeholderText: "یادداشت خود را بنویسید ..."
                Accessible.name: "یادداشت"
                font.family: Theme.fontFamily
                font.pixelSize: 14
                textFormat: TextEdit.PlainText
                horizontalAlignment: TextEdit.AlignLeft
            }
        }
        Button {
            objectName: "saveNote"
            Layout.alignment: Qt.AlignRight
            text: "ذخیره"
            Accessible.name: "ذخیره"
            font.family: Theme.fontFamily
            Material.background: Theme.brand
            Material.foreground: "white"
            onClicked: {
                root.saved(field.text)
                root.close()
            }
        }
    }
}
