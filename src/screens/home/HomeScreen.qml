import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tavirel

// The signed-in frame: four tabs, each made when first shown and kept alive after; a rail on wide
// windows and a bottom bar on narrow ones, the audio bar, and the cart button.
Page {
    id: page

    property var route
    readonly property bool wide: DesignScale.isLarge
    // The window's title names the shown tab.
    readonly property string screenTitle: {
        const tab = controller.tabs[controller.currentIndex]
        return tab ? tab.label : ""
    }

    function handleBack() {
        controller.requestExit()
        return true
    }

    background: Rectangle { color: Theme.background }

    HomeController {
        id: controller
        slug: page.route && page.route.arguments.slug !== undefined ? page.route.arguments.slug : "dashboard"
        onExitRequested: Qt.quit()
    }

    RowLayout {
        anchors.fill: parent
        spacing: 0

        NavigationRail {
            visible: page.wide
            Layout.fillHeight: true
            z: 1
            color: controller.railColor
            extended: DesignScale.isXXLarge
            items: controller.tabs
            selectedIndex: controller.currentIndex
            onItemSelected: index => {
                if (index === 4)
                    controller.openLeaderboard()
                else if (index === 5)
                    controller.openSupport()
                else
                    controller.selectTab(index)
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 0

            Item {
                Layout.fillWidth: true
                Layout.fillHeight: true

                // The tab pages, each made the first time it is shown and kept while hidden (a tab
                // never opened costs no memory); switched, never swiped.
                StackLayout {
                    id: tabs
                    anchors.fill: parent
                    currentIndex: controller.currentIndex
                    function makeCurrent() {
                        const tab = children[currentIndex]
                        if (tab)
                            tab.active = true
                    }
                    onCurrentIndexChanged: makeCurrent()
                    Component.onCompleted: makeCurrent()
                    Loader { active: false; sourceComponent: Component { HomeFragment {} } }
                    Loader { active: false; sourceComponent: Component { BookletFragment {} } }
                    Loader { active: false; sourceComponent: Component { ShopFragment {} } }
                    Loader { active: false; sourceComponent: Component { ProfileFragment {} } }
                }


                RoundButton {
                    id: cartButton
                    visible: controller.cartVisible
                    // At the end of the line: the left in a right-to-left window.
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    anchors.margins: 16
                    radius: 24
                    height: 48
                    leftPadding: 20
                    rightPadding: 20
                    Material.background: Theme.primary
                    Material.elevation: 6
                    onClicked: controller.openCart()
                    contentItem: Row {
                        spacing: 8
                        MaterialIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            text: "shopping_cart"
                            size: 18
                            color: Theme.onPrimary
                        }
                        Label {
                            anchors.verticalCenter: parent.verticalCenter
                            text: controller.cartLabel
                            color: Theme.onPrimary
                            textFormat: Text.PlainText
                            font.weight: Font.Bold
                            font.pixelSize: 14
                            font.family: Theme.fontFamily
                        }
                    }
                }
            }

            BottomNavbarWidget {
                visible: !page.wide
                Layout.fillWidth: true
                items: controller.tabs
                selectedIndex: controller.currentIndex
                onItemSelected: index => controller.selectTab(index)
            }
        }
    }
}
