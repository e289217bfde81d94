import QtQuick
import QtQuick.Controls
import Tavirel

// A round icon button of the mini player; the name is what assistive technology reads.
ToolButton {
    id: control

    property string iconName: ""
    property real size: 24
    property string name: ""
    property string tip: ""

    implicitWidth: size + 8
    implicitHeight: size + 8
    padding: 0
    focusPolicy: Qt.StrongFocus
    Accessible.name: name
    ToolTip.visible: tip.length > 0 && hovered
    ToolTip.text: tip
    contentItem: MaterialIcon {
        text: control.iconName
        size: control.size
        color: Theme.bodyText
    }
}
