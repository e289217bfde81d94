import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tavirel

// The tools beside the question on wide windows: skip, the answer and the legal texts once the
// question is closed, the bookmark, the text style, night mode and the report.
Rectangle {
    id: root

    required property TestScreenController controller

    objectName: "testSidePanel"
    color: Theme.card

    component PanelTile: ItemDelegate {
        id: tile

        property string glyph

        width: parent ? parent.width : 0
        // Tab reaches the tiles; a pointer tap leaves Enter and Space with the screen.
        focusPolicy: Qt.TabFocus
        Accessible.name: text
        Keys.onReturnPressed: clicked()
        Keys.onEnterPressed: clicked()
        contentItem: Row {
            spacing: 16
            opacity: tile.enabled ? 1 : 0.4

            MaterialIcon {
                anchors.verticalCenter: parent.verticalCenter
                size: 24
                color: Theme.dark ? Qt.lighter(Theme.primary, 2) : Theme.primary
                text: tile.glyph
            }
            PrimaryText {
                anchors.verticalCenter: parent.verticalCenter
                text: tile.text
            }
        }
    }

    component Divider: Rectangle {
        width: parent ? parent.width : 0
        height: 1
        color: Theme.divider
    }

    Column {
        anchors.fill: parent
        anchors.topMargin: 8

        Item {
            width: parent.width
            height: skip.height

            PanelTile {
                id: skip

                objectName: "skipTile"
                text: "رد کردن تست"
                glyph: "arrow_back"
                enabled: !root.controller.loading && !root.controller.loadingMore
                onClicked: root.controller.next()
            }
            BusyIndicator {
                objectName: "skipSpinner"
                visible: !skip.enabled
                running: visible
                width: 28
                height: 28
                anchors.verticalCenter: parent.verticalCenter
                anchors.left: parent.left
                anchors.leftMargin: 16
                Material.accent: Theme.primary
            }
        }
        Divider {}
        PanelTile {
            objectName: "answerTile"
            text: "نمایش پاسخ"
            glyph: "lightbulb"
            enabled: !root.controller.questionOpen
            onClicked: root.controller.showTestDetails("answer")
        }
        PanelTile {
            objectName: "lawsTile"
            text: "نمایش قوانین"
            glyph: "gavel"
            enabled: !root.controller.questionOpen
            onClicked: root.controller.showTestDetails("laws")
        }
        Divider {}
        TestFavTile {
            width: parent.width
            test: root.controller.current
            onBookmarkChanged: favorite => root.controller.bookmarkChanged(favorite)
        }
        Divider {}
        PanelTile {
            objectName: "textStyleTile"
            text: "شخصی سازی متن"
            glyph: "text_fields"
            onClicked: DisplayDialogs.showChangeTextStyle()
        }
        SwitchDelegate {
            objectName: "nightSwitch"
            width: parent.width
            text: "حالت شب"
            checked: UserBloc.isDarkMode
            focusPolicy: Qt.TabFocus
            Accessible.name: text
            contentItem: Row {
                spacing: 16

                MaterialIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    size: 24
                    color: Theme.dark ? Qt.lighter(Theme.primary, 2) : Theme.primary
                    text: "dark_mode"
                }
                PrimaryText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "حالت شب"
                }
            }
            onToggled: UserBloc.toggleDarkMode()
        }
        Divider {}
        PanelTile {
            objectName: "reportTile"
            text: "گزارش تست"
            glyph: "flag"
            onClicked: root.controller.report()
        }
    }
}
