import QtQuick
import QtQuick.Layouts
import Tavirel

// Today's questions of this package are all done.
Item {
    objectName: "testEmpty"

    ColumnLayout {
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 520)
        spacing: 8

        Rectangle {
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: 200
            Layout.preferredHeight: 200
            Layout.bottomMargin: 12
            radius: 100
            color: Theme.card

            CachedNetworkImage {
                anchors.centerIn: parent
                width: 140
                height: 140
                path: "assets/images/task_done.png"
                rounded: false
            }
        }
        BoldText {
            objectName: "emptyTitle"
            Layout.fillWidth: true
            text: "تستی برای نمایش وجود ندارد!"
            size: 16
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
        }
        PrimaryText {
            Layout.fillWidth: true
            text: "تمامی تست های امروز پکیج رو کامل انجام دادید لطفا مجددا زمان دیگری بررسی بفرمایید"
            size: 14
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
        }
    }
}
