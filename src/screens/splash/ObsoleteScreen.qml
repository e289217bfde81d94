import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tavirel

// A dead end: this build is no longer supported; the only action downloads a new one.
Page {
    id: page

    property var route
    readonly property color tint: Theme.dark ? "#5C6FE1" : "#8998FE"

    function handleBack() { return true } // there is no way out

    background: Rectangle { color: page.tint }
    header: ToolBar {
        Material.background: page.tint
        Material.foreground: Theme.onAppBar
        Material.elevation: 0
    }

    Flickable {
        anchors.fill: parent
        contentHeight: Math.max(height, content.implicitHeight + 32)
        Column {
            id: content
            anchors.centerIn: parent
            width: Math.min(page.width - 32, 480)
            spacing: 0

            Image {
                anchors.horizontalCenter: parent.horizontalCenter
                source: ImageSources.resolve("assets/images/error.png")
                width: Math.min(parent.width, 240)
                height: width
                sourceSize: Qt.size(480, 480)
                fillMode: Image.PreserveAspectFit
            }
            Item { width: 1; height: 80 }
            Label {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: "این نسخه دیگر پشتیبانی نمی شود!"
                font.pixelSize: 20
                font.weight: Font.Bold
                color: Theme.onPrimary
                textFormat: Text.PlainText
            }
            Item { width: 1; height: 16 }
            Label {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: "متاسفانه این نسخه برنامه از دسترس خارج و دیگر پشتیبانی نمی شود.لطفا نسخه جدید برنامه را دانلود و نصب نمایید"
                font.pixelSize: 15
                lineHeight: 1.3
                color: Theme.onPrimary
                textFormat: Text.PlainText
            }
            Item { width: 1; height: 24 }
            Button {
                anchors.horizontalCenter: parent.horizontalCenter
                text: "بروزرسانی برنامه"
                objectName: "updateButton"
                height: 40 * DesignScale.scaleHeight
                Material.background: Theme.brand
                Material.foreground: Theme.onPrimary
                focus: true
                onClicked: DesktopOpener.openUrl(AppInfo.appLink())
            }
        }
    }
}
