import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tavirel

// One practised topic: its title, the progress in whole percent after a percent sign, and a bar
// filled to the progress.
StudyCard {
    id: root

    required property var topic
    property int percent: 0

    Accessible.name: root.topic.title + "، پیشرفت " + root.percent + " درصد"

    contentItem: ColumnLayout {
        spacing: 10

        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            BoldText {
                Layout.fillWidth: true
                size: 15
                text: root.topic.title
                wrapMode: Text.Wrap // shown whole, however long
                horizontalAlignment: Text.AlignLeft
            }
            BoldText {
                objectName: "analysisPercent"
                size: 15
                color: Theme.secondary
                text: "%" + root.percent
            }
        }
        ProgressBar {
            Layout.fillWidth: true
            from: 0
            to: 1
            value: Math.max(0, Math.min(1, root.topic.progress))
            Accessible.name: "progress indicator"
            background: Rectangle {
                implicitHeight: 6
                radius: 3
                color: Theme.dark ? Qt.rgba(1, 1, 1, 0.12) : Qt.rgba(0, 0, 0, 0.08)
            }
            contentItem: Item {
                implicitHeight: 6
                Rectangle {
                    width: parent.width * Math.max(0, Math.min(1, root.topic.progress))
                    height: parent.height
                    radius: 3
                    color: Theme.secondary
                }
            }
        }
    }
}
