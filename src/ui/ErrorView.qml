import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tavirel

// What a screen shows when its first load failed, whatever the failure was. With showRetry,
// a button below emits retryTapped().
Item {
    id: root

    property bool showRetry: false

    signal retryTapped

    implicitWidth: column.implicitWidth
    implicitHeight: column.implicitHeight

    ColumnLayout {
        id: column

        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 420)
        spacing: 8

        CachedNetworkImage {
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: 200
            Layout.preferredHeight: 150
            Layout.bottomMargin: 8
            path: "assets/images/error.png"
            rounded: false
        }
        BoldText {
            Layout.fillWidth: true
            text: "اتصال به سرور مقدور نمی باشد"
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
        }
        SecondaryText {
            Layout.fillWidth: true
            text: "لطفا اتصال به اینترنت خود را بررسی و سپس مجدد تلاش نمایید"
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
        }
        Button {
            id: retry

            objectName: "retryButton"
            visible: root.showRetry
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 25 - column.spacing
            Material.background: Theme.brand
            text: "تلاش مجدد"
            contentItem: PrimaryText {
                size: 14
                text: retry.text
                color: Theme.onPrimary
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
            onClicked: root.retryTapped()
        }
    }
}
