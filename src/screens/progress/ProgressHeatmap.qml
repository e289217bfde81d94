import QtQuick
import QtQuick.Controls
import Tavirel

// The running year as a heatmap: weeks are columns from right to left, Saturday to Friday top
// to bottom, Jalali month names above. Arrow keys move between days; hovering or focusing a
// day shows its totals.
Column {
    id: root

    required property ProgressController controller
    // The width the heatmap may take; it takes what its whole cells need.
    property real available: 0
    readonly property real cell: Math.max(8, Math.min(18, Math.floor(available / Math.max(1, controller.columns))))
    readonly property alias grid: grid

    spacing: 4

    // The theme's colour, lighter in the dark theme so that it stands out from the background.
    readonly property color ink: Theme.dark ? Qt.lighter(Theme.primary, 2.2) : Theme.primary
    // Month names are left out in turn where the cells are too small for all of them.
    readonly property int monthStep: cell < 13 ? 2 : 1

    // The five shades of that colour, from no answers to twice the goal or more.
    function shadeColor(shade) {
        if (shade <= 0)
            return Theme.dark ? "#2B3340" : "#E6EAF2"
        return Qt.alpha(ink, [0, 0.3, 0.5, 0.75, 1.0][shade])
    }

    Item {
        width: grid.width
        height: 18
        Repeater {
            model: root.controller.months
            SecondaryText {
                required property var modelData
                required property int index
                visible: index % root.monthStep === 0
                // Column 0 is the rightmost one.
                x: grid.width - (modelData.column * root.cell) - implicitWidth
                text: modelData.name
                size: 11
            }
        }
    }

    GridView {
        id: grid

        objectName: "progressHeatmap"
        width: root.controller.columns * root.cell
        height: 7 * root.cell
        cellWidth: root.cell
        cellHeight: root.cell
        flow: GridView.FlowTopToBottom
        // Left to right as written: the window's mirroring lays the weeks out right to left.
        interactive: false
        keyNavigationEnabled: true
        activeFocusOnTab: true
        highlightFollowsCurrentItem: false
        model: root.controller.cells
        currentIndex: root.controller.todayIndex
        Accessible.role: Accessible.Table
        Accessible.name: "نقشه تمرین سال گذشته"

        Connections {
            target: root.controller
            function onChanged() { grid.currentIndex = root.controller.todayIndex }
        }

        delegate: Rectangle {
            id: day

            required property var modelData
            required property int index
            readonly property bool current: GridView.isCurrentItem && grid.activeFocus

            width: root.cell - 2
            height: root.cell - 2
            radius: 2
            visible: modelData.shade >= 0
            color: root.shadeColor(modelData.shade)
            border.width: modelData.today || current ? 2 : 0
            border.color: current ? Theme.focusRing : Theme.bodyText

            Accessible.role: Accessible.Cell
            Accessible.name: modelData.text
            Accessible.focusable: true
            Accessible.focused: current

            ToolTip.visible: current || hover.containsMouse
            ToolTip.text: modelData.text
            ToolTip.delay: current ? 0 : 300

            MouseArea {
                id: hover
                anchors.fill: parent
                hoverEnabled: true
                onClicked: grid.currentIndex = day.index
            }
        }
    }
}
