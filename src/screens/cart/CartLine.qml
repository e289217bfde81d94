import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tavirel

// One line of the cart: cover, title, description, prices and the minus button.
ItemDelegate {
    id: root

    required property var line
    signal removeTapped

    implicitHeight: 112
    padding: 8
    focusPolicy: Qt.NoFocus
    background: Rectangle {
        radius: Theme.cardRadius
        color: Theme.card
    }

    contentItem: RowLayout {
        spacing: 10

        CachedNetworkImage {
            Layout.preferredWidth: 72
            Layout.preferredHeight: 96
            path: root.line.image
            fillMode: Image.PreserveAspectCrop
        }
        ColumnLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredWidth: 1
            spacing: 4
            BoldText {
                Layout.fillWidth: true
                size: 15
                text: root.line.title
                elide: Text.ElideRight
                maximumLineCount: 1
                horizontalAlignment: Text.AlignLeft
            }
            SecondaryText {
                Layout.fillWidth: true
                Layout.fillHeight: true
                text: root.line.description
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignLeft
                verticalAlignment: Text.AlignTop
            }
            Row {
                Layout.alignment: Qt.AlignRight
                spacing: 4
                SecondaryText {
                    objectName: "lineRegularPrice"
                    visible: root.line.discountPercent > 0
                    text: ShopActions.priceText(root.line.regularPrice)
                    lineThrough: true
                }
                BoldText {
                    size: 14
                    text: ShopActions.priceText(root.line.price)
                }
            }
        }
        ToolButton {
            id: removeButton
            readonly property bool busy: CartBloc.pending.indexOf(root.line.id) >= 0
            objectName: "removeLine"
            Accessible.name: "حذف " + root.line.title + " از سبد خرید"
            ToolTip.visible: hovered
            ToolTip.text: "حذف از سبد خرید"
            enabled: !CartBloc.loading
            contentItem: Item {
                implicitWidth: 24
                implicitHeight: 24
                MaterialIcon {
                    anchors.centerIn: parent
                    visible: !removeButton.busy
                    text: "remove_circle_outline"
                    color: "#B92121"
                }
                Loader {
                    anchors.centerIn: parent
                    width: 28
                    height: 28
                    active: removeButton.busy
                    sourceComponent: BusyIndicator {
                        objectName: "removeLineBusy"
                        running: true
                        padding: 0
                        Material.accent: "#B92121"
                    }
                }
            }
            onClicked: root.removeTapped()
        }
    }
}
