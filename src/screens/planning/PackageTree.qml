import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tavirel

// One package of the plan: an unfoldable row with its three-state check icon and title, and a
// compact check box per lesson.
ColumnLayout {
    id: root

    required property var entry
    required property int packageIndex
    property bool expanded: entry.initiallyExpanded === true

    signal packageToggled
    signal lessonToggled(int lesson, bool checked)

    spacing: 0

    RowLayout {
        Layout.fillWidth: true
        spacing: 0

        ToolButton {
            objectName: "packageCheck" + root.packageIndex
            Accessible.name: root.entry.title
            Accessible.role: Accessible.CheckBox
            Accessible.checkable: true
            Accessible.checked: root.entry.checked !== 0
            contentItem: MaterialIcon {
                text: root.entry.checked === 0 ? "check_box_outline_blank"
                    : root.entry.checked === 2 ? "indeterminate_check_box" : "check_box"
                color: Theme.primary
            }
            onClicked: root.packageToggled()
        }
        ItemDelegate {
            objectName: "packageExpand" + root.packageIndex
            Layout.fillWidth: true
            Accessible.name: root.entry.title + (root.expanded ? "، باز" : "، بسته")
            onClicked: root.expanded = !root.expanded
            contentItem: RowLayout {
                BoldText {
                    Layout.fillWidth: true
                    text: root.entry.title
                    size: 15
                    elide: Text.ElideRight
                    horizontalAlignment: Text.AlignLeft
                }
                MaterialIcon {
                    text: root.expanded ? "expand_less" : "expand_more"
                    color: Theme.bodyText
                }
            }
        }
    }
    Repeater {
        model: root.expanded ? root.entry.lessons : []
        CheckBox {
            required property var modelData
            required property int index
            objectName: "lessonCheck" + root.packageIndex + "_" + index
            Layout.fillWidth: true
            Layout.leftMargin: 32
            topPadding: 0
            bottomPadding: 0
            checked: modelData.checked
            text: modelData.title
            Component.onCompleted: contentItem.textFormat = Text.PlainText // a lesson title is service text
            font: Typography.primaryTypographyStyle(14)
            onToggled: root.lessonToggled(index, checked)
        }
    }
}
