import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tavirel

// One card of the profile tab: a leading icon in the accent colour, the title with an optional
// subtitle, and at the end a value, a switch, an arrow or a busy spinner. Clicking it, or Enter or
// Space while it has the focus, emits clicked(); a switch card shows `checked` and never changes it
// by itself.
ItemDelegate {
    id: root

    property string iconName
    property string subtitle
    property color subtitleColor: Theme.mutedText
    property color textColor: Theme.bodyText
    property color iconColor: Theme.secondary
    // What sits at the end: "arrow", "edit", "switch", "value", "busy", "delete" or "none".
    property string trailing: "arrow"
    property string value
    property color valueColor: Theme.secondary
    property bool valueLeftToRight: false
    property bool switchOn: false
    // The title is a number or an address: kept left to right inside the line.
    property bool textLeftToRight: false

    // A left-to-right run that keeps its order inside right-to-left text.
    function isolated(text) {
        return String.fromCharCode(0x2066) + text + String.fromCharCode(0x2069)
    }

    signal shown(Item item)

    Layout.fillWidth: true
    focusPolicy: Qt.StrongFocus
    leftPadding: 16
    rightPadding: 16
    topPadding: 10
    bottomPadding: 10
    Accessible.role: trailing === "switch" ? Accessible.CheckBox : Accessible.Button
    Accessible.name: subtitle !== "" && trailing !== "switch" ? text + "، " + subtitle : text
    Accessible.checkable: trailing === "switch"
    Accessible.checked: trailing === "switch" && switchOn
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
    onActiveFocusChanged: if (activeFocus) shown(root)

    background: Rectangle {
        radius: Theme.cardRadius
        color: root.down ? Qt.tint(Theme.card, Qt.rgba(0.5, 0.5, 0.5, 0.16))
             : root.hovered ? Qt.tint(Theme.card, Qt.rgba(0.5, 0.5, 0.5, 0.08)) : Theme.card
        border.color: root.visualFocus ? Theme.focusRing : "transparent"
        border.width: 2
    }

    contentItem: RowLayout {
        spacing: 12

        MaterialIcon {
            text: root.iconName
            color: root.iconColor
            size: 24
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            PrimaryText {
                Layout.fillWidth: true
                size: 15
                text: root.textLeftToRight ? root.isolated(root.text) : root.text
                color: root.textColor
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
            }
            SecondaryText {
                Layout.fillWidth: true
                visible: root.subtitle !== ""
                size: 13
                text: root.subtitle
                color: root.subtitleColor
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
            }
        }
        BoldText {
            visible: root.trailing === "value"
            size: 14
            text: root.valueLeftToRight ? root.isolated(root.value) : root.value
            color: root.valueColor
        }
        Switch {
            objectName: "tileSwitch"
            visible: root.trailing === "switch"
            // As tall as the other cards' ends, so every card has the same height.
            Layout.preferredHeight: 24
            // The card decides: a click goes to the card, the state comes from the user.
            checkable: false
            checked: root.switchOn
            focusPolicy: Qt.NoFocus
            Accessible.ignored: true
            onClicked: root.clicked()
        }
        BusyIndicator {
            objectName: "tileBusy"
            visible: root.trailing === "busy"
            running: visible
            implicitWidth: 24
            implicitHeight: 24
            padding: 0
        }
        MaterialIcon {
            objectName: "tileTrailingIcon"
            visible: root.trailing === "arrow" || root.trailing === "delete" || root.trailing === "edit"
            // An arrow points onwards, towards the end of the line; a pencil says the value is edited.
            text: root.trailing === "delete" ? "delete" : root.trailing === "edit" ? "edit" : "arrow_back_ios_new"
            color: root.trailing === "delete" ? Theme.mutedText : root.textColor
            size: root.trailing === "arrow" ? 16 : 22
        }
    }
}
