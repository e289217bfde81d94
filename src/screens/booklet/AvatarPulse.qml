import QtQuick
import Tavirel

// A ring that pulses behind its icon while animate is true: a small disc grows from 6 to 27 and a
// large one from 0 to 36 over 600 ms (fast out, slow in), both fading from 0.3 to 0, then 100 ms
// rest. When animate turns false the running cycle ends and no new one starts.
Item {
    id: root

    property bool animate: false
    property color color: Theme.primary
    default property alias icon: iconSlot.data
    // Linear and eased position in the running cycle.
    property real progress: 0
    property real grown: 0
    readonly property bool discsShown: cycle.running && root.progress > 0

    implicitWidth: 36
    implicitHeight: 36

    onAnimateChanged: if (animate && !cycle.running) cycle.restart()
    // A hidden ring lets its cycle end; shown again (back on its tab), it picks up the pulse.
    onVisibleChanged: if (visible && animate && !cycle.running) cycle.restart()
    Component.onCompleted: if (animate) cycle.restart()

    Rectangle {
        objectName: "largeDisc"
        anchors.centerIn: parent
        visible: root.discsShown
        width: 36 * root.grown
        height: width
        radius: width / 2
        color: root.color
        opacity: 0.3 * (1 - root.progress)
    }
    Rectangle {
        objectName: "smallDisc"
        anchors.centerIn: parent
        visible: root.discsShown
        width: 6 + 21 * root.grown
        height: width
        radius: width / 2
        color: root.color
        opacity: 0.3 * (1 - root.progress)
    }
    Item {
        id: iconSlot
        anchors.fill: parent
    }

    SequentialAnimation {
        id: cycle
        ParallelAnimation {
            NumberAnimation { target: root; property: "progress"; from: 0; to: 1; duration: 600 }
            NumberAnimation {
                target: root; property: "grown"; from: 0; to: 1; duration: 600
                easing.type: Easing.BezierSpline
                easing.bezierCurve: [0.4, 0.0, 0.2, 1.0, 1.0, 1.0]
            }
        }
        PropertyAction { target: root; property: "progress"; value: 0 }
        PauseAnimation { duration: 100 }
        onFinished: if (root.animate && root.visible) cycle.restart()
    }
}
