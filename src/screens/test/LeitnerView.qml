import QtQuick
import QtQuick.Controls
import Tavirel

// The repetition boxes of a question, centred in a row: done boxes ticked, the current one with a
// dash, the rest empty. Shown only for the sources that move questions between boxes; a tap (or
// Enter or Space) emits tapped(), where the practice screen offers to remove the question from
// the repetition cycle.
AbstractButton {
    id: root

    property int groupId: 0
    // A Practice.TestState value.
    property int source: Practice.TestState.leitner
    // How many boxes the learning method has; taken once, when the view is created.
    readonly property alias groups: boxes.groups

    signal tapped

    LeitnerBoxes {
        id: boxes

        groupId: root.groupId
        source: root.source
    }

    objectName: "leitnerView"
    visible: boxes.shown
    enabled: boxes.shown
    focusPolicy: Qt.StrongFocus
    hoverEnabled: true
    padding: 6
    implicitWidth: row.implicitWidth + leftPadding + rightPadding
    implicitHeight: boxes.shown ? row.implicitHeight + topPadding + bottomPadding : 0

    Accessible.name: "جعبه " + Math.max(0, Math.min(root.groupId, boxes.groups)) + " از " + boxes.groups
                     + "، حذف از چرخه تکرار"
    Keys.onReturnPressed: root.clicked()
    Keys.onEnterPressed: root.clicked()
    onClicked: root.tapped()

    background: Rectangle {
        radius: height / 2
        color: root.hovered ? Theme.divider : "transparent"
        border.width: root.visualFocus ? 2 : 0
        border.color: Theme.focusRing
    }

    contentItem: Item {
        implicitWidth: row.implicitWidth
        implicitHeight: row.implicitHeight

        Row {
            id: row

            anchors.centerIn: parent
            spacing: 2

            Repeater {
                model: boxes.boxes

                MaterialIcon {
                    required property string modelData

                    objectName: "box_" + modelData
                    size: 14
                    color: Theme.dark ? "#EDEDED" : "#1157FA"
                    text: modelData === "done" ? "check_box"
                        : modelData === "current" ? "indeterminate_check_box" : "check_box_outline_blank"
                }
            }
        }
    }
}
