import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tavirel

// The opening animation while the server configuration loads; the controller decides where to go.
Page {
    id: page

    property var route

    background: ScreenBackground {}

    SplashController {
        id: controller
        from: page.route && page.route.arguments.from !== undefined ? page.route.arguments.from : ""
        Component.onCompleted: start()
    }

    // 0 → 12 over a second once the closing phase starts: the circle that fills the window.
    property real closingScale: 0
    NumberAnimation on closingScale {
        running: controller.closing
        from: 0
        to: 12
        duration: 1000
    }

    Column {
        anchors.centerIn: parent
        spacing: 0

        Rectangle {
            id: bar
            anchors.horizontalCenter: parent.horizontalCenter
            width: 20
            color: "transparent"
            height: controller.closing ? 0 : (controller.phaseA ? page.height / 2.5 : 20)
            Behavior on height {
                NumberAnimation {
                    duration: controller.closing ? 900 : 2500
                    easing.type: controller.closing ? Easing.OutCubic : Easing.OutElastic
                }
            }
        }

        Rectangle {
            id: box
            anchors.horizontalCenter: parent.horizontalCenter
            width: controller.closing ? page.width : (controller.phaseB ? 130 : 20)
            height: controller.closing ? page.height : (controller.phaseB ? 130 : 20)
            radius: controller.closing ? 0 : 30
            clip: true
            color: controller.phaseB ? Theme.background : (controller.phaseA ? Theme.bodyText : "transparent")
            Behavior on width { enabled: controller.phaseB; NumberAnimation { duration: 2000; easing.type: Easing.OutCubic } }
            Behavior on height { enabled: controller.phaseB; NumberAnimation { duration: 2000; easing.type: Easing.OutCubic } }
            Behavior on radius { enabled: controller.phaseB; NumberAnimation { duration: 2000; easing.type: Easing.OutCubic } }
            Behavior on color { enabled: controller.phaseB; ColorAnimation { duration: 2000; easing.type: Easing.OutCubic } }

            Rectangle {
                visible: controller.closing
                anchors.centerIn: parent
                width: 100
                height: 100
                radius: 50
                color: Theme.dark ? Theme.card : "#D7DBDD"
                scale: page.closingScale
            }
            Image {
                visible: controller.phaseC && !controller.closing
                anchors.centerIn: parent
                width: 130
                height: 130
                source: ImageSources.resolve("assets/images/ic_logo_transparent.png")
                sourceSize: Qt.size(260, 260)
                fillMode: Image.PreserveAspectFit
            }
        }

        Item {
            visible: controller.phaseC && !controller.closing
            width: 1
            height: 125
        }

        Column {
            visible: controller.phaseC && !controller.closing && controller.errorText.length > 0
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 8
            Label {
                anchors.horizontalCenter: parent.horizontalCenter
                text: "اتصال به سرور مقدور نمی باشد"
                font.weight: Font.Bold
                font.pixelSize: 16
                color: Theme.titleText
                textFormat: Text.PlainText
            }
            Label {
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(implicitWidth, page.width - 32)
                wrapMode: Text.WordWrap
                horizontalAlignment: Text.AlignHCenter
                text: "لطفا اتصال به اینترنت خود را بررسی و سپس مجدد تلاش نمایید"
                font.pixelSize: 14
                color: Theme.bodyText
                textFormat: Text.PlainText
            }
            Item { width: 1; height: 17 }
            Button {
                id: retryButton
                anchors.horizontalCenter: parent.horizontalCenter
                text: "تلاش مجدد"
                Material.background: Theme.brand
                Material.foreground: Theme.onPrimary
                onClicked: controller.retry()
                onVisibleChanged: if (visible) forceActiveFocus()
            }
        }

        Spinner {
            visible: controller.phaseC && !controller.closing && controller.errorText.length === 0
            anchors.horizontalCenter: parent.horizontalCenter
            running: visible
        }
    }
}
