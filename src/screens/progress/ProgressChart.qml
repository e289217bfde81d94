import QtQuick
import QtQuick.Shapes
import Tavirel

// The last 30 days: answers as bars, accuracy as a line over them; the newest day on the left
// end of a right-to-left line.
Item {
    id: root

    required property ProgressController controller
    readonly property int count: controller.recent.length
    readonly property real step: count > 0 ? width / count : 0

    implicitHeight: 140
    Accessible.role: Accessible.Chart
    Accessible.name: "پاسخ ها و درصد درستی ۳۰ روز گذشته"

    // Day i (0 = oldest) from the right.
    function xOf(i) { return width - (i + 0.5) * step }

    Repeater {
        model: root.controller.recent
        Rectangle {
            required property var modelData
            required property int index
            x: root.xOf(index) - width / 2
            width: Math.max(2, root.step * 0.6)
            height: root.controller.recentMaximum > 0 ? (root.height - 4) * modelData.answers / root.controller.recentMaximum : 0
            y: root.height - height
            radius: 2
            color: Qt.alpha(Theme.dark ? Qt.lighter(Theme.primary, 2.2) : Theme.primary, 0.45)
        }
    }

    Shape {
        anchors.fill: parent
        ShapePath {
            strokeColor: Theme.dark ? "#7FD49B" : "#1E8E4E"
            strokeWidth: 2
            fillColor: "transparent"
            PathPolyline {
                path: {
                    const points = []
                    const recent = root.controller.recent
                    for (let i = 0; i < recent.length; ++i)
                        if (recent[i].accuracy >= 0)
                            points.push(Qt.point(root.xOf(i), (root.height - 4) * (1 - recent[i].accuracy) + 2))
                    return points
                }
            }
        }
    }
}
