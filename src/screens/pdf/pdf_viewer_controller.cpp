/*
 * Turns a link into a local file URL for the viewer: a web link is downloaded first, an absolute
 * path is used at once, and anything else is reported as a failure. The status bar colour follows
 * this object's lifetime, set by the constructor and put back by the destructor.
 */
#include "screens/pdf/pdf_viewer_controller.h"

#include "modules/download/download_manager.h"
#include "services/app_exception.h"
#include "services/database_service.h"
#include "services/detached_task.h"
#include "services/logging.h"
#include "ui/status_bar.h"
#include "ui/toasts.h"

#include <QColor>
#include <QDir>
#include <QPointer>

using namespace Qt::StringLiterals;

PdfViewerController::PdfViewerController(QObject *parent) : QObject(parent)
{
    app_widgets::changeStatusColor(QColor::fromRgba(kBarColor));
}

PdfViewerController::~PdfViewerController()
{
    // Dark mode is read at closing time, so a theme changed while the viewer was open gets its own
    // colour.
    app_widgets::changeStatusColor(
        QColor::fromRgba(database_service::isDarkMode() ? 0xFFBD7160 : 0xFFFF9781));
}

void PdfViewerController::setLink(const QString &link)
{
    if (link == m_link)
        return;
    m_link = link;
    emit linkChanged();
    if (link.startsWith(u"http"_s, Qt::CaseInsensitive)) {
        m_fetching = true;
        // Emptied so that the previous document is not offered while the new one downloads.
        m_source.clear();
        emit sourceChanged();
        startDetached(fetch(link), "pdf fetch");
    } else if (QDir::isAbsolutePath(link)) {
        m_source = QUrl::fromLocalFile(link);
        emit sourceChanged();
    } else {
        onDocumentLoadFailed(u"not a file"_s, u"فایل یافت نشد"_s);
    }
}

QCoro::Task<> PdfViewerController::fetch(QString link)
{
    QPointer<PdfViewerController> self(this);
    QString failure;
    FileMedia media;
    try {
        media = co_await DownloadManager::downloadFile(link, {}, QString());
    } catch (...) {
        failure = errorText(std::current_exception());
    }
    // If the link changed from A to B during A's download, A's result is dropped here, its failure
    // included.
    if (!self || self->m_link != link)
        co_return;
    self->m_fetching = false;
    if (failure.isEmpty())
        self->m_source = QUrl::fromLocalFile(media.fullPath());
    // Emitted after a failure too, because `fetching` shares this signal with `source`.
    emit self->sourceChanged();
    if (!failure.isEmpty())
        self->onDocumentLoadFailed(failure, failure);
}

void PdfViewerController::onDocumentLoaded(int pageCount)
{
    qCDebug(lcTavirel) << "onDocumentLoaded pages" << pageCount;
}

// Also called by this class for bad links and failed downloads: `error` goes to the log,
// `description` to the user.
void PdfViewerController::onDocumentLoadFailed(const QString &error, const QString &description)
{
    qCDebug(lcTavirel) << "onDocumentLoadFailed" << error;
    toast::showToastFail(description);
}
