import QtQuick
import QtQuick.Controls
import Qt5Compat.GraphicalEffects
import Tavirel

// Draws the toasts that Toasts hands out, near the bottom of the window, above everything.
Popup {
    id: root

    parent: Overlay.overlay
    z: 30
    modal: false
    focus: false
    closePolicy: Popup.NoAutoClose
    padding: 0
    x: Math.round((parent.width - width) / 2)
    y: parent.height - height - 48
    width: Math.min(box.implicitWidth, parent.width - 48)
    height: box.implicitHeight

    background: null
    contentItem: Rectangle {
        id: box

        objectName: "toastBox"
        implicitWidth: message.implicitWidth + 60
        implicitHeight: message.implicitHeight + 32
        radius: 12
        color: Toasts.color
        // Only while a toast shows: the effect builds its shaders when it is first made.
        layer.enabled: root.visible
        layer.effect: DropShadow {
            verticalOffset: 2
            radius: 8
            samples: 17
            color: "#40000000"
        }

        BoldText {
            id: message

            objectName: "toastMessage"
            x: 30
            y: 16
            width: Math.min(implicitWidth, box.width - 60)
            text: Toasts.message
            color: Theme.onPrimary
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
        }
    }

    enter: Transition {
        NumberAnimation {
            property: "opacity"
            from: 0
            to: 1
            duration: 150
        }
    }
    exit: Transition {
        NumberAnimation {
            property: "opacity"
            from: 1
            to: 0
            duration: 150
        }
    }

    function sync() {
        if (Toasts.showing)
            open();
        else
            close();
    }

    Component.onCompleted: sync()

    Connections {
        target: Toasts
        function onShowingChanged() {
            root.sync();
        }
    }
}
