import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Tavirel

ApplicationWindow {
    id: window

    width: 1100
    height: 760
    minimumWidth: 360
    minimumHeight: 560
    visible: true
    // "تاویرل — فروشگاه": the application, then the screen shown.
    title: navigator.screenTitle !== "" ? "تاویرل — " + navigator.screenTitle : "تاویرل"
    color: Theme.background
    font.family: Theme.fontFamily
    locale: Qt.locale("fa_IR")

    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true

    Material.theme: Theme.dark ? Material.Dark : Material.Light
    Material.primary: Theme.primary
    Material.accent: Theme.primary
    Material.background: Theme.background
    Material.foreground: Theme.bodyText

    Binding {
        target: DesignScale
        property: "windowWidth"
        value: window.width
    }
    Binding {
        target: DesignScale
        property: "windowHeight"
        value: window.height
    }

    Navigator {
        id: navigator
        objectName: "navigator"
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: playerBar.top
    }

    // The one audio player bar, under whatever page shows; it takes no room while nothing plays.
    // A page that must stand alone (the payment's waiting page) says hidesPlayer.
    PlayerView {
        id: playerBar
        objectName: "playerBar"
        readonly property Item page: navigator.currentItem
        visible: !(page && page.hidesPlayer === true)
        height: visible ? implicitHeight : 0
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
    }

    // Set once the first frame is on screen (by the start-up code).
    property bool firstFrameShown: false

    // What controllers ask for through Dialogs, LoadingOverlay and Toasts, above every screen:
    // dialogs, then the busy cover, then toasts. Made right after the first frame, which shows
    // none of them and need not wait for their types; nothing asks for them before the splash is up.
    Loader {
        active: window.firstFrameShown
        sourceComponent: Item {
            DialogHost {}
            DisplayDialogHost {}
            DownloaderDialogHost {}
            OverlayHost {}
            ToastHost {}
        }
    }

    // What the student just did holds for this run but could not be kept on disk.
    Connections {
        target: UserBloc
        function onStoreWriteFailed(message) { Toasts.showToastFail(message) }
    }
}
