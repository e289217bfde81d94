import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tavirel

// The busy cover: half-transparent black over the whole window with a card in the middle,
// shown while any LoadingOverlay is shown. Being modal, it takes every click and key.
Popup {
    id: root

    parent: Overlay.overlay
    z: 20
    modal: true
    focus: true
    closePolicy: Popup.NoAutoClose
    anchors.centerIn: parent
    padding: 24

    Overlay.modal: Rectangle {
        objectName: "loadingCover"
        color: Theme.busyScrim
    }
    background: Rectangle {
        color: Theme.card
        radius: Theme.cardRadius
    }
    contentItem: ColumnLayout {
        spacing: 12

        // Made only while shown: a hidden indicator's fade-out animator, its item out of any window,
        // never finishes and would keep the window drawing frames for nothing.
        Loader {
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: 48
            Layout.preferredHeight: 48
            active: root.visible
            sourceComponent: BusyIndicator {
                objectName: "loadingIndicator"
                running: true
                Material.accent: Theme.primary
            }
        }
        PrimaryText {
            objectName: "loadingMessage"
            Layout.alignment: Qt.AlignHCenter
            text: LoadingCover.message
        }
        // Waiting on the service can always be given up.
        Button {
            objectName: "loadingCancel"
            Layout.alignment: Qt.AlignHCenter
            flat: true
            text: "لغو"
            Accessible.name: text
            focus: true
            onClicked: LoadingCover.cancel()
            Keys.onReturnPressed: LoadingCover.cancel()
            Keys.onEnterPressed: LoadingCover.cancel()
            Keys.onEscapePressed: LoadingCover.cancel()
        }
    }

    function sync() {
        if (LoadingCover.active)
            open();
        else
            close();
    }

    Component.onCompleted: sync()

    Connections {
        target: LoadingCover
        function onActiveChanged() {
            root.sync();
        }
    }
}
