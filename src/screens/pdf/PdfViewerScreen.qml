import QtQuick
import QtQuick.Controls
import QtQuick.Pdf
import Tavirel

// One PDF document, from a kept file or a web link, under a dark bar with its title. Pushed by
// openLinkFile; back (the bar's arrow, Escape) closes it.
Page {
    id: page

    required property string link
    property alias document: doc

    objectName: "pdfViewer"
    background: Rectangle { color: Theme.dark ? "#11191D" : "#F5F7F9" }

    PdfViewerController {
        id: controller
        link: page.link
    }

    PdfDocument {
        id: doc
        source: controller.source
        property bool reported: false
        onStatusChanged: function() {
            // Nothing to report before a file is set (an empty source reads as an error).
            if (controller.source.toString() === "")
                return
            if (doc.status === PdfDocument.Ready && !reported) {
                reported = true
                controller.onDocumentLoaded(doc.pageCount)
            } else if (doc.status === PdfDocument.Error && !reported) {
                reported = true
                controller.onDocumentLoadFailed(doc.error, "فایل PDF باز نشد: " + doc.error)
            }
        }
    }

    header: AppBarSimple {
        title: page.title
        showBack: true
        backgroundColor: "#11191D"
        onBackTapped: Router.back()
    }

    BusyIndicator {
        anchors.centerIn: parent
        running: controller.fetching || doc.status === PdfDocument.Loading
        visible: running
    }

    PdfMultiPageView {
        id: view
        objectName: "pdfView"
        anchors.fill: parent
        visible: doc.status === PdfDocument.Ready
        document: doc
        // Pages read left to right whatever the window's direction.
        LayoutMirroring.enabled: false
        LayoutMirroring.childrenInherit: true
    }
}
