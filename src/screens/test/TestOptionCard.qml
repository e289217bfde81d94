import QtQuick
import QtQuick.Controls
import Tavirel

// One option of a question card. Its look comes from TestCard: plain, right (green with a
// filled check) or wrong (red). A tap, Enter or Space chooses it; a link inside its text only
// follows the link.
AbstractButton {
    id: root

    property string title
    property int look: TestCard.Plain

    readonly property bool _coloured: look !== TestCard.Plain
    readonly property color _textColor: _coloured ? "white" : Theme.bodyText

    // Tab reaches the options; a pointer tap answers without leaving the keys on the option.
    focusPolicy: Qt.TabFocus
    hoverEnabled: true
    padding: 12
    implicitHeight: Math.max(52, contentItem.implicitHeight + topPadding + bottomPadding)

    Accessible.role: Accessible.Button
    Accessible.name: HtmlText.plainText(title)
    Keys.onReturnPressed: root.clicked()
    Keys.onEnterPressed: root.clicked()

    background: Rectangle {
        radius: Theme.cardRadius
        color: root.look === TestCard.Right ? "#008000"
             : root.look === TestCard.Wrong ? "#B92121"
             : root.hovered && !root._coloured ? Qt.darker(Theme.card, Theme.dark ? 0.85 : 1.03)
             : Theme.card
        border.width: root.visualFocus ? 2 : 0
        border.color: Theme.focusRing
    }

    contentItem: Item {
        implicitHeight: Math.max(icon.implicitHeight, text.implicitHeight)

        MaterialIcon {
            id: icon

            objectName: "optionIcon"
            anchors.left: parent.left
            anchors.top: parent.top
            anchors.topMargin: Math.max(0, (Math.min(parent.height, 32) - height) / 2)
            size: 22
            text: root.look === TestCard.Right ? "check_circle" : "radio_button_unchecked"
            color: root.look === TestCard.Wrong ? "white"
                 : root.look === TestCard.Right || Theme.dark ? "#EDEDED" : "#1157FA"
        }
        HtmlTextView {
            id: text

            objectName: "optionText"
            anchors.left: icon.right
            anchors.leftMargin: 10
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            height: implicitHeight
            text: root.title
            applySettings: true
            style: Typography.primaryTypographyStyle()
            color: root._textColor
            linkColor: root._coloured ? "white" : Theme.focusRing
        }
    }
}
