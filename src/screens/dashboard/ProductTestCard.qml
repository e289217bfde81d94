import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tavirel

// One package with questions due: its title, the media button and the question count, the
// description, and the button that starts practising. Fades in when first built, later for later
// positions.
Item {
    id: root

    required property var product
    property int position: 0

    signal startTapped
    signal mediaTapped

    opacity: 0
    implicitHeight: card.implicitHeight
    // The grid hands its keyboard focus to the current card.
    Accessible.role: Accessible.ListItem
    Accessible.name: product.title

    Rectangle {
        id: card

        anchors.fill: parent
        implicitHeight: column.implicitHeight + 24
        radius: Theme.cardRadius
        color: Theme.card
        border.color: root.activeFocus ? Theme.focusRing : Theme.divider
        border.width: root.activeFocus ? 2 : 1

        ColumnLayout {
            id: column

            anchors.fill: parent
            anchors.margins: 12
            spacing: 8

            RowLayout {
                Layout.fillWidth: true
                spacing: 4

                BoldText {
                    Layout.fillWidth: true
                    size: 14
                    text: root.product.title
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    horizontalAlignment: Text.AlignLeft
                }
                ToolButton {
                    objectName: "mediaButton"
                    visible: root.product.medias > 0
                    Accessible.name: "فایل های صوتی و PDF"
                    contentItem: MaterialIcon {
                        text: "perm_media"
                        size: 20
                        color: Theme.secondary
                    }
                    onClicked: root.mediaTapped()

                    FocusRing {}
                }
                LabelView {
                    visible: root.product.tests > 0
                    // The plain number, not grouped.
                    text: root.product.tests + " تست"
                    color: Theme.secondary
                }
            }
            SecondaryText {
                Layout.fillWidth: true
                Layout.fillHeight: true
                text: root.product.description
                wrapMode: Text.Wrap
                maximumLineCount: 3
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignLeft
                verticalAlignment: Text.AlignTop
            }
            Button {
                id: start

                objectName: "startButton"
                Layout.fillWidth: true
                Accessible.name: "شروع تست زنی " + root.product.title
                Material.background: Theme.primary
                Material.foreground: Theme.onPrimary
                onClicked: root.startTapped()

                FocusRing {}
                contentItem: RowLayout {
                    spacing: 8
                    BoldText {
                        Layout.fillWidth: true
                        size: 14
                        text: "شروع تست زنی"
                        color: Theme.onPrimary
                        horizontalAlignment: Text.AlignHCenter
                    }
                    Rectangle {
                        implicitWidth: 24
                        implicitHeight: 24
                        radius: 12
                        color: Qt.rgba(1, 1, 1, 0.25)
                        MaterialIcon {
                            anchors.centerIn: parent
                            // Points onwards, towards the end of the line.
                            text: "arrow_back"
                            size: 16
                            color: Theme.onPrimary
                        }
                    }
                }
            }
        }
    }

    SequentialAnimation {
        running: true

        PauseAnimation {
            // A card given no place in a list (a negative position) fades in at once.
            duration: Math.max(0, Math.min(root.position, 10)) * 50
        }
        NumberAnimation {
            target: root
            property: "opacity"
            to: 1
            duration: 300
        }
    }
}
