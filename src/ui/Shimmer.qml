import QtQuick
import Qt5Compat.GraphicalEffects
import Tavirel

// While active, paints its children in baseColor with a band of highlightColor sweeping across
// them, the usual stand-in for content that is still loading; only the children's shapes are
// used. While not active, the children show as they are.
Item {
    id: root

    property color baseColor: Theme.shimmerBase
    property color highlightColor: Theme.shimmerHighlight
    property bool active: true
    property int period: 1500
    // Instead of the sweeping band, the shapes pulse from baseColor to highlightColor and back
    // once a period.
    property bool pulse: false
    default property alias content: shapes.data

    implicitWidth: shapes.childrenRect.width
    implicitHeight: shapes.childrenRect.height

    Item {
        id: shapes

        anchors.fill: parent
        visible: !root.active
    }

    // The sweep exists only while it plays: a hidden gradient kept its layer (a texture the size
    // of the shimmer) for as long as the placeholder lived, long after its content had come.
    Loader {
        anchors.fill: parent
        active: root.active && root.visible
        sourceComponent: root.pulse ? pulsing : sweeping
    }

    Component {
        id: pulsing

        ColorOverlay {
            objectName: "shimmerPulse"
            source: shapes
            color: root.baseColor

            SequentialAnimation on color {
                loops: Animation.Infinite
                ColorAnimation { from: root.baseColor; to: root.highlightColor; duration: root.period / 2; easing.type: Easing.InOutQuad }
                ColorAnimation { from: root.highlightColor; to: root.baseColor; duration: root.period / 2; easing.type: Easing.InOutQuad }
            }
        }
    }

    Component {
        id: sweeping

        LinearGradient {
            id: sweep

            property real phase: 0

            source: shapes
            start: Qt.point((phase - 0.5) * width, 0)
            end: Qt.point((phase + 0.1) * width, 0)
            gradient: Gradient {
                GradientStop {
                    position: 0
                    color: root.baseColor
                }
                GradientStop {
                    position: 0.5
                    color: root.highlightColor
                }
                GradientStop {
                    position: 1
                    color: root.baseColor
                }
            }

            // The band travels in reading direction.
            NumberAnimation on phase {
                from: root.LayoutMirroring.enabled ? 1.4 : 0
                to: root.LayoutMirroring.enabled ? 0 : 1.4
                duration: root.period
                loops: Animation.Infinite
            }
        }
    }
}
