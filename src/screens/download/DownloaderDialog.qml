import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tavirel

// The modal download progress: indeterminate until a length is known, then "received از total".
// A tap outside does not close it; "لغو" (or Escape) stops the download at once.
Dialog {
    id: root

    PopupName {
        popup: root
        name: "درحال دریافت فایل"
    }

    required property DownloadJob job
    // The job may go before the closing dialog has faded out.
    readonly property bool hasFraction: job ? job.hasFraction : false

    // The overlay lies outside the screens' mirroring: the dialog follows the app's direction itself.
    readonly property bool rightToLeft: mirrored || Qt.application.layoutDirection === Qt.RightToLeft

    objectName: "downloaderDialog"
    parent: Overlay.overlay
    z: 10
    modal: true
    closePolicy: Popup.CloseOnEscape
    anchors.centerIn: parent
    width: Math.min(360, (parent ? parent.width : 360) - 32)
    padding: 20
    background: Rectangle {
        radius: 8
        color: Theme.dialog
    }

    onOpened: if (job) job.start()
    // Escape counts as "لغو".
    onRejected: if (job) job.cancel()

    Connections {
        target: root.job
        function onClosed() { root.close() }
    }

    Overlay.modal: Rectangle {
        color: Theme.scrim
    }

    contentItem: ColumnLayout {
        spacing: 0
        LayoutMirroring.enabled: root.rightToLeft
        LayoutMirroring.childrenInherit: true
        Accessible.role: Accessible.AlertMessage
        Accessible.name: "downloader"

        BoldText {
            Layout.alignment: Qt.AlignHCenter
            text: "درحال دریافت فایل"
            size: 15
            color: Theme.titleText
        }
        Item { implicitHeight: 16 }
        ProgressBar {
            objectName: "downloadProgress"
            Layout.fillWidth: true
            Accessible.name: "progress indicator"
            indeterminate: !root.hasFraction
            value: root.job ? root.job.fraction : 0
            Material.background: root.hasFraction ? "#E0E0E0" : "transparent"
        }
        Item {
            implicitHeight: 8
            visible: root.hasFraction
        }
        PrimaryText {
            objectName: "downloadSize"
            Layout.fillWidth: true
            visible: root.hasFraction
            text: root.job ? root.job.sizeText : ""
            size: 13
            horizontalAlignment: Text.AlignRight
        }
        Item { implicitHeight: 16 }
        Button {
            objectName: "cancelDownload"
            Layout.alignment: Qt.AlignRight
            flat: true
            text: "لغو"
            Accessible.name: "لغو"
            font.family: Theme.fontFamily
            font.weight: Font.Bold
            Material.foreground: "#B92121"
            focus: true
            onClicked: if (root.job) root.job.cancel()
        }
    }
}
