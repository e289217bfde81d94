import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tavirel

// One setting of the text-style dialog: an icon and a label over a slider. The slider shows the
// stored value brought into its range, and reports only what the user does (moved()), so a value
// out of range is shown at the nearest end without being stored. While it is dragged it emits
// dragging(true); faded hides the row's label (and, with fadeSlider, its slider) over 100 ms.
ColumnLayout {
    id: root

    property string label
    property string icon
    property real from: 0
    property real to: 1
    property real stepSize: 0
    property real storedValue: 0
    // Shows the value after the label (the stepped font size).
    property bool showValue: false
    property bool faded: false
    property bool fadeSlider: false
    readonly property alias slider: slider

    signal moved(real value)
    signal dragging(bool active)

    spacing: 4

    RowLayout {
        spacing: 4
        opacity: root.faded ? 0 : 1
        Behavior on opacity { NumberAnimation { duration: 100 } }

        MaterialIcon {
            size: 20
            color: Theme.dark ? "#5C6FE1" : "#8998FE"
            text: root.icon
        }
        PrimaryText {
            Layout.fillWidth: true
            size: 14
            text: root.label
        }
        PrimaryText {
            visible: root.showValue
            size: 14
            color: Theme.mutedText
            text: Math.round(slider.value).toLocaleString(Qt.locale("fa_IR"), "f", 0)
        }
    }

    AppSlider {
        id: slider

        objectName: root.objectName + "Slider"
        Layout.fillWidth: true
        from: root.from
        to: root.to
        stepSize: root.stepSize
        snapMode: root.stepSize > 0 ? Slider.SnapAlways : Slider.NoSnap
        value: Math.min(root.to, Math.max(root.from, root.storedValue))
        opacity: root.faded && root.fadeSlider ? 0 : 1
        focusPolicy: Qt.StrongFocus
        Behavior on opacity { NumberAnimation { duration: 100 } }

        Accessible.name: root.label

        onMoved: root.moved(value)
        onPressedChanged: root.dragging(pressed)
    }
}
