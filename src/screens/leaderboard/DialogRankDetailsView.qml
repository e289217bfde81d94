import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tavirel

// Another student's details: rank and name, plan mode, the method's repetitions, and the
// adoption of that method. At most 190 design units wide; scrolls when it does not fit.
Popup {
    id: root

    PopupName {
        popup: root
        name: root.details.name || ""
    }

    property var details: ({})

    signal adoptTapped

    modal: true
    Overlay.modal: Rectangle { color: Theme.scrim }
    focus: true
    anchors.centerIn: Overlay.overlay
    width: Math.min(parent ? parent.width - 32 : 400, 190 * DesignScale.scaleWidth)
    height: Math.min(parent ? parent.height - 64 : 400, content.implicitHeight + topPadding + bottomPadding)
    padding: 16
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    background: Rectangle { radius: Theme.dialogRadius; color: Theme.dialog }

    Flickable {
        anchors.fill: parent
        contentWidth: width
        contentHeight: content.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        ColumnLayout {
            id: content

            width: parent.width
            spacing: 12

            RowLayout {
                Layout.fillWidth: true
                // The rank keeps its width; the name wraps in what is left (a wrapping text asks
                // for its whole unwrapped width and pushed the rank out after a resize).
                BoldText {
                    objectName: "detailsRank"
                    Layout.minimumWidth: implicitWidth
                    text: root.details.rank !== undefined ? String(root.details.rank) : ""
                    size: 16
                }
                BoldText {
                    objectName: "detailsName"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 0
                    text: root.details.name || ""
                    size: 16
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignLeft
                }
            }
            RowLayout {
                Layout.fillWidth: true
                PrimaryText { Layout.fillWidth: true; text: "حالت برنامه ریزی هوشمند"; size: 14; wrapMode: Text.Wrap; horizontalAlignment: Text.AlignLeft }
                LabelView {
                    objectName: "detailsPlan"
                    text: root.details.plan ? "روشن" : "خاموش"
                    color: root.details.plan ? "#90C02D" : "#B92121"
                }
            }
            RowLayout {
                Layout.fillWidth: true
                visible: root.details.groups !== undefined
                PrimaryText { Layout.fillWidth: true; text: "تعداد تکرار"; size: 14; horizontalAlignment: Text.AlignLeft }
                LabelView {
                    objectName: "detailsGroups"
                    text: root.details.groups || ""
                    color: Theme.primary
                }
            }
            Flow {
                Layout.fillWidth: true
                spacing: 8
                layoutDirection: Qt.RightToLeft

                Button {
                    objectName: "adoptButton"
                    visible: root.details.canAdopt === true
                    flat: true
                    text: "استفاده از شیوه یادگیری"
                    font: Typography.primaryTypographyStyle(14)
                    Material.foreground: Theme.primaryText
                    onClicked: root.adoptTapped()
                }
                Button {
                    objectName: "closeDetailsButton"
                    flat: true
                    text: "بستن"
                    font: Typography.primaryTypographyStyle(14)
                    onClicked: root.close()
                }
            }
        }
    }
}
