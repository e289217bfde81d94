import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material

// The floor of a question countdown: a top bar with the seconds left and a thin bar of the
// elapsed share under it, ticking every 50 ms, in a Material window of the application's size.
ApplicationWindow {
    id: window

    width: 1100
    height: 760
    visible: true
    title: "bare countdown"

    property int timeLeft: 60000

    Timer {
        interval: 50
        repeat: true
        running: true
        onTriggered: window.timeLeft = window.timeLeft > 50 ? window.timeLeft - 50 : 60000
    }
    header: ToolBar {
        Label {
            anchors.centerIn: parent
            font.pixelSize: 17
            text: Math.round(window.timeLeft / 1000)
        }
    }
    Rectangle {
        height: 2
        color: "#F2994A"
        width: window.width * (1 - window.timeLeft / 60000)
    }
}
