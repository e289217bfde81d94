import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tavirel

// One content of a question's details: a card with a border in the primary colour, a kind icon
// and the title, then the text, both drawn with the user's text settings. Fades in, later for
// later positions.
Rectangle {
    id: root

    // A Content value.
    required property var content
    required property int position

    readonly property string _description: content && content.description ? content.description : ""

    implicitHeight: column.implicitHeight + 24
    radius: Theme.cardRadius
    color: Theme.card
    border.width: 1
    border.color: Theme.dark ? Qt.lighter(Theme.primary, 1.6) : Theme.primary
    opacity: 0

    Accessible.role: Accessible.Grouping
    Accessible.name: HtmlText.plainText(content ? content.displayTitle : "")

    NumberAnimation on opacity {
        from: 0
        to: 1
        duration: 300 + 80 * Math.min(root.position, 6)
        running: true
    }

    ColumnLayout {
        id: column

        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 12
        spacing: 8

        RowLayout {
            Layout.fillWidth: true
            spacing: 8

            MaterialIcon {
                Layout.alignment: Qt.AlignTop
                size: 20
                color: Theme.dark ? Qt.lighter(Theme.primary, 1.8) : Theme.primary
                text: "article"
            }
            HtmlTextView {
                objectName: "contentTitle"
                Layout.fillWidth: true
                Layout.preferredHeight: implicitHeight
                text: root.content ? root.content.displayTitle : ""
                style: Typography.boldTypographyStyle(14)
            }
        }
        Rectangle {
            visible: root._description.length > 0
            Layout.fillWidth: true
            Layout.preferredHeight: 1
            color: Theme.divider
        }
        HtmlTextView {
            objectName: "contentText"
            visible: root._description.length > 0
            Layout.fillWidth: true
            Layout.preferredHeight: visible ? implicitHeight : 0
            text: root._description
            applySettings: true
            style: Typography.secondaryTypographyStyle(14)
        }
    }
}
