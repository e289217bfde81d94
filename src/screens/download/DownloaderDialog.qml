import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Tavirel

// The modal download progress: indeterminate until a length is known, then "received از total".
// A tap outside does not close it; "لغو" (or Escape) stops the download at once.
Dialog {
    id: root

    required property DownloadJob job

    objectName: "downloaderDialog"
    modal: true
    closePolicy: Popup.CloseOnEscape
    anchors.centerIn: Overlay.overlay
    width: Math.min(360, (parent ? parent.width : 360) - 32)
    padding: 20
    background: Rectangle {
        radius: 8
        color: Theme.dialog
    }

    onOpened: job.start()
    // Escape counts as "لغو".
    onRejected: job.cancel()

    Connections {
        target: root.job
        function onClosed() { root.close() }
    }

    contentItem: ColumnLayout {
        spacing: 0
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
            indeterminate: !root.job.hasFraction
            value: root.job.fraction
            Material.background: root.job.hasFraction ? "#E0E0E0" : "transparent"
        }
        Item {
            implicitHeight: 8
            visible: root.job.hasFraction
        }
        PrimaryText {
            objectName: "downloadSize"
            Layout.fillWidth: true
            visible: root.job.hasFraction
            text: root.job.sizeText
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
            onClicked: root.job.cancel()
        }
    }
}
