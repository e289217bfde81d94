import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qt5Compat.GraphicalEffects
import Tavirel

// The audio mini player, once in the application window under every page; it takes no space
// while nothing is loaded. The player's failure toasts and the installation dialog come from here.
Item {
    id: root

    // What lies behind the card, to be blurred under it; without one the card is tinted only.
    property Item backdrop: null
    readonly property bool wide: DesignScale.isLarge
    readonly property bool shown: PlayerProvider.loaded

    objectName: "player-view"
    implicitHeight: shown ? card.implicitHeight + 8 : 0

    // The one bar of the window: it speaks for the player even while a page hides it.
    Connections {
        target: PlayerProvider
        function onFailure(message) {
            Toasts.showToastFail(message)
        }
        function onPlayerMissing() {
            installDialog.open()
        }
    }

    InstallMpvDialog {
        id: installDialog
        parent: Overlay.overlay
    }

    Item {
        id: card

        visible: root.shown
        anchors.fill: parent
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        anchors.topMargin: 8
        implicitHeight: content.implicitHeight + 24

        Rectangle {
            id: mask
            anchors.fill: parent
            radius: 8
            visible: false
        }

        ShaderEffectSource {
            id: behind
            anchors.fill: parent
            visible: false
            sourceItem: root.backdrop
            live: true
            sourceRect: root.backdrop ? root.backdrop.mapFromItem(card, 0, 0, card.width, card.height)
                                      : Qt.rect(0, 0, 0, 0)
        }

        FastBlur {
            id: blur
            anchors.fill: parent
            visible: false
            source: behind
            radius: 20
        }

        OpacityMask {
            anchors.fill: parent
            visible: root.backdrop !== null
            source: blur
            maskSource: mask
        }

        Rectangle {
            anchors.fill: parent
            radius: 8
            color: Theme.background
            opacity: root.backdrop ? 0.4 : 0.94
            border.color: Theme.divider
            border.width: root.backdrop ? 0 : 1
        }

        ColumnLayout {
            id: content

            anchors.fill: parent
            anchors.margins: 12
            anchors.topMargin: 8
            anchors.bottomMargin: 8
            spacing: 4

            RowLayout {
                Layout.fillWidth: true
                spacing: 8

                TextScroll {
                    objectName: "playerTitle"
                    Layout.fillWidth: true
                    text: PlayerProvider.title
                    Accessible.role: Accessible.StaticText
                    Accessible.name: PlayerProvider.title
                }

                PlayerIconButton {
                    objectName: "playerClose"
                    iconName: "close"
                    size: 20
                    name: "بستن"
                    tip: "بستن"
                    onClicked: PlayerProvider.finish()
                }
            }

            DurationSlider {
                visible: !root.wide
                Layout.fillWidth: true
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: 0

                VolumeSlider {}

                Item {
                    visible: root.wide
                    implicitWidth: 12
                }
                DurationSlider {
                    visible: root.wide
                    Layout.fillWidth: true
                }
                Item {
                    visible: root.wide
                    implicitWidth: 12
                }
                Item {
                    visible: !root.wide
                    Layout.fillWidth: true
                }

                PlayerIconButton {
                    objectName: "playerRepeat"
                    iconName: PlayerProvider.looping ? "repeat_one" : "repeat"
                    size: 24
                    name: PlayerProvider.looping ? "پخش مجدد" : "تکرار"
                    tip: PlayerProvider.looping ? "پخش مجدد" : ""
                    checkable: false
                    Accessible.checkable: true
                    Accessible.checked: PlayerProvider.looping
                    onClicked: PlayerProvider.toggleRepeat()
                }

                ItemDelegate {
                    id: speed

                    objectName: "playerSpeed"
                    focusPolicy: Qt.StrongFocus
                    padding: 4
                    leftPadding: 6
                    rightPadding: 6
                    Accessible.name: "سرعت پخش " + PlayerProvider.rateText
                    background: Rectangle {
                        radius: 6
                        color: speed.visualFocus ? Theme.focusRing : Theme.divider
                    }
                    contentItem: Row {
                        spacing: 4
                        layoutDirection: Qt.LeftToRight
                        MaterialIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            text: "speed"
                            size: 14
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: PlayerProvider.rateText
                            textFormat: Text.PlainText
                            font.pixelSize: 12
                            font.family: Theme.fontFamily
                            color: Theme.bodyText
                        }
                    }
                    onClicked: PlayerProvider.stepRate()
                }

                Item { implicitWidth: 16 }

                PlayerIconButton {
                    objectName: "playerNext"
                    iconName: "skip_next"
                    size: 34
                    name: "بعدی"
                    onClicked: PlayerProvider.next()
                }

                PlayerIconButton {
                    objectName: "playerPlayPause"
                    iconName: PlayerProvider.playing ? "pause" : "play_arrow"
                    size: 50
                    name: PlayerProvider.playing ? "توقف" : "پخش"
                    onClicked: PlayerProvider.playing ? PlayerProvider.pause() : PlayerProvider.play()
                }

                PlayerIconButton {
                    objectName: "playerPrevious"
                    iconName: "skip_previous"
                    size: 34
                    name: "قبلی"
                    onClicked: PlayerProvider.previous()
                }
            }
        }
    }
}
