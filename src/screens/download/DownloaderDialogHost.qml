import QtQuick
import QtQuick.Controls
import Tavirel

// Shows the downloader dialog for each download that openLinkFile asks for, and says where a PDF
// went when the desktop's viewer took it.
Item {
    id: root

    Component {
        id: dialogComponent
        DownloaderDialog {
            onClosed: destroy()
        }
    }

    Connections {
        target: LinkOpener
        function onDownloadRequested(job) {
            const dialog = dialogComponent.createObject(root, { job: job })
            dialog.open()
        }
        function onOpenedOnDesktop(title) {
            Toasts.showToastSuccess("فایل در نمایشگر PDF سیستم باز شد")
        }
    }
}
