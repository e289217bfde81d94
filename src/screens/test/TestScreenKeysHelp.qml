import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tavirel

// The keys of the practice screen (F1 or "?").
Popup {
    id: root

    PopupName {
        popup: root
        name: "کلیدهای میانبر"
    }

    objectName: "keysHelp"
    modal: true
    focus: true
    anchors.centerIn: Overlay.overlay
    width: Math.min(parent ? parent.width - 32 : 420, 420)
    padding: 20
    background: Rectangle {
        radius: Theme.dialogRadius
        color: Theme.dialog
    }

    contentItem: ColumnLayout {
        spacing: 10

        BoldText {
            Layout.fillWidth: true
            text: "کلیدهای میانبر"
            size: 16
        }
        Repeater {
            model: [
                { keys: "۱ تا ۴", what: "انتخاب گزینه به همان ترتیب" },
                { keys: "Enter / Space", what: "سوال بعدی" },
                { keys: "←", what: "سوال بعدی" },
                { keys: "→", what: "سوال قبلی" },
                { keys: "B", what: "نشان کردن تست" },
                { keys: "Delete", what: "حذف از لایتنر" },
                { keys: "F1 / ?", what: "نمایش همین راهنما" }
            ]
            RowLayout {
                required property var modelData
                Layout.fillWidth: true
                spacing: 12

                Rectangle {
                    Layout.preferredWidth: 116
                    Layout.preferredHeight: 28
                    radius: 6
                    color: Theme.background
                    border.width: 1
                    border.color: Theme.divider

                    PrimaryText {
                        anchors.centerIn: parent
                        text: modelData.keys
                        size: 13
                    }
                }
                PrimaryText {
                    Layout.fillWidth: true
                    text: modelData.what
                    size: 14
                    wrapMode: Text.Wrap
                }
            }
        }
        Button {
            objectName: "keysHelpClose"
            Layout.alignment: Qt.AlignLeft
            text: "متوجه شدم"
            flat: true
            onClicked: root.close()
        }
    }
}
