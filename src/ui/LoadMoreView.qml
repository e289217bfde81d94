import QtQuick
import QtQuick.Controls
import Tavirel

// The last cell of a paged list: "show more" with a down arrow. While loading it shimmers and
// does not react; otherwise a tap emits tapped(). It fades in like the cards before it,
// later for later positions.
Item {
    id: root

    property int position: 0
    property bool loading: false

    signal tapped

    implicitWidth: button.implicitWidth + 16
    implicitHeight: button.implicitHeight + 16
    opacity: 0

    ItemDelegate {
        id: button

        objectName: "loadMoreButton"
        anchors.fill: parent
        anchors.margins: 8
        enabled: !root.loading
        padding: 12
        background: Rectangle {
            radius: 8
            color: button.down ? Qt.rgba(0.46, 0.46, 0.46, 0.16) : button.hovered ? Qt.rgba(0.46, 0.46, 0.46, 0.08) : "transparent"
        }
        contentItem: Shimmer {
            implicitWidth: row.implicitWidth
            implicitHeight: row.implicitHeight
            active: root.loading
            baseColor: Theme.mutedText
            highlightColor: Theme.brand

            Row {
                id: row

                anchors.centerIn: parent
                spacing: 4

                PrimaryText {
                    anchors.verticalCenter: parent.verticalCenter
                    size: 14
                    text: "نمایش بیشتر"
                    color: Theme.mutedText
                }
                MaterialIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "keyboard_arrow_down"
                    color: Theme.mutedText
                }
            }
        }
        onClicked: root.tapped()
    }

    SequentialAnimation {
        running: true

        PauseAnimation {
            duration: Math.min(root.position, 10) * 50
        }
        NumberAnimation {
            target: root
            property: "opacity"
            to: 1
            duration: 500
        }
    }
}
