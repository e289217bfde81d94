import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tavirel

// Explains how to install mpv when it is missing.
Dialog {
    id: root

    PopupName {
        popup: root
        name: "پکیج MPV یافت نشد!"
    }

    objectName: "mpvDialog"
    modal: true
    Overlay.modal: Rectangle { color: Theme.scrim }
    anchors.centerIn: Overlay.overlay
    width: Math.min(420, (parent ? parent.width : 420) - 32)
    padding: 20
    background: Rectangle {
        radius: 8
        color: Theme.dialog
    }

    contentItem: ColumnLayout {
        spacing: 0
        Accessible.role: Accessible.AlertMessage
        Accessible.name: "mpv-dialog"
        Accessible.description: title.text

        Label {
            id: title

            objectName: "dialogTitle"
            Layout.fillWidth: true
            text: "پکیج MPV یافت نشد!"
            textFormat: Text.PlainText
            font.weight: Font.Bold
            font.family: Theme.fontFamily
            color: Theme.titleText
        }
        Item { implicitHeight: 16 }
        Label {
            Layout.fillWidth: true
            text: "برای پخش فایل های صوتی نیاز به نصب پکیج mpv می باشد."
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
            wrapMode: Text.Wrap
            font.family: Theme.fontFamily
            color: Theme.bodyText
        }
        Item { implicitHeight: 16 }
        TitleWidget { Layout.fillWidth: true; text: "نصب در Debian and Ubuntu" }
        Item { implicitHeight: 8 }
        CodeWidget { code: "sudo apt install mpv" }
        Item { implicitHeight: 16 }
        TitleWidget { Layout.fillWidth: true; text: "نصب در Arch" }
        Item { implicitHeight: 8 }
        CodeWidget { code: MpvInstallInfo.aurPage }
        Item { implicitHeight: 4 }
        CodeWidget { code: "yay -S mpv-git" }
        Item { implicitHeight: 16 }
        TitleWidget { Layout.fillWidth: true; text: "نصب در Fedora" }
        Item { implicitHeight: 8 }
        CodeWidget { code: "sudo yum install mpv" }
        Item { implicitHeight: 16 }
        TitleWidget { Layout.fillWidth: true; text: "نصب با snapcraft" }
        Item { implicitHeight: 8 }
        CodeWidget { code: MpvInstallInfo.snapPage }
        Item { implicitHeight: 20 }

        RowLayout {
            Layout.fillWidth: true

            Button {
                flat: true
                text: "اطلاعات بیشتر"
                font.pixelSize: 14
                font.family: Theme.fontFamily
                Material.foreground: Theme.primary
                onClicked: {
                    DesktopOpener.openUrl(MpvInstallInfo.installPage)
                    root.close()
                }
            }
            Item { Layout.fillWidth: true }
            Button {
                flat: true
                text: "تایید"
                font.pixelSize: 14
                font.family: Theme.fontFamily
                onClicked: root.close()
            }
        }
    }
}
