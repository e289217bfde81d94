/*
 * Opens a link according to its file type. On Linux a web link to a PDF is first offered to the
 * desktop; everything else, or a PDF the desktop did not take, is downloaded if needed and passed
 * to the PDF viewer by signal or to the audio player. LinkOpener::open() leads: it announces a
 * DownloadJob, which does nothing until start() is called, and waits for its closed() signal.
 * Failures end in the log or a toast and do not reach the caller.
 */
#include "modules/download/download_manager_helper.h"

#include "helpers/common_helper.h"
#include "helpers/file_signature.h"
#include "modules/download/download_manager.h"
#include "modules/player/player_provider.h"
#include "services/app_exception.h"
#include "services/detached_task.h"
#include "services/logging.h"
#include "services/platform.h"
#include "ui/toasts.h"

#include <QCoroProcess>
#include <QCoroSignal>
#include <QCoroTimer>
#include <QPointer>
#include <QProcess>
#include <QQmlEngine>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

constexpr int kOpenerStartMs = 5000;
// Running past this limit is not a failure: openWithXdgOpen() then takes the link as handed over.
constexpr int kOpenerFinishMs = 20000;

// Takes the MIME type as well as the bare short form; the whole text must match.
bool isPdf(const QString &type)
{
    return type == u"application/pdf"_s || type == u"pdf"_s;
}

bool isAudio(const QString &type)
{
    return type == u"audio/x-wav"_s || type == u"audio/mpeg"_s || type == u"mp3"_s;
}

} // namespace

// DownloadJob

DownloadJob::DownloadJob(QString link, QString title, QObject *parent)
    : QObject(parent), m_link(std::move(link)), m_title(std::move(title))
{}

QString DownloadJob::sizeText() const
{
    if (m_total <= 0)
        return {};
    return sizeLine(m_received, m_total);
}

// The isolates keep each number and its unit together in left-to-right order inside the
// right-to-left sentence; without them the parts could be displayed in the wrong order.
QString DownloadJob::sizeLine(qint64 received, qint64 total)
{
    constexpr QChar kLeftToRightIsolate(0x2066);
    constexpr QChar kPopIsolate(0x2069);
    return kLeftToRightIsolate + common_helper::readableFileSize(received) + kPopIsolate + u" از "_s +
           kLeftToRightIsolate + common_helper::readableFileSize(total) + kPopIsolate;
}

void DownloadJob::start()
{
    // A second start() does nothing, and a job cancelled before its start never downloads.
    if (std::exchange(m_started, true) || m_closed)
        return;
    startDetached(run(), "download");
}

// Only closes the job. The transfer itself is stopped by LinkOpener::open() when closed(false)
// reaches it.
void DownloadJob::cancel()
{
    close(false);
}

void DownloadJob::close(bool success)
{
    // closed() goes out once at most, so the first outcome, success or cancel, is the one that
    // counts.
    if (std::exchange(m_closed, true))
        return;
    emit closed(success);
}

QCoro::Task<> DownloadJob::run()
{
    // The job can be deleted while the coroutine waits, so after each wait its members are reached
    // only through this pointer.
    QPointer<DownloadJob> self(this);
    bool ok = false;
    // Named before the co_await: GCC 12 destroys a capturing lambda built inside a co_await
    // expression twice.
    DownloadManager::Progress onProgress = [self](qint64 received, qint64 total) {
        // Without a known total the report is dropped, and sizeText() stays empty.
        if (!self || received <= 0 || total <= 0)
            return;
        self->m_received = received;
        self->m_total = total;
        emit self->progressChanged();
    };
    try {
        co_await DownloadManager::downloadFile(m_link, std::move(onProgress), m_title);
        ok = true;
    } catch (...) {
        qCDebug(lcTavirel) << "download failed:" << errorText(std::current_exception());
    }
    if (!self || self->m_closed)
        co_return; // cancelled by the user: nothing more to say
    if (ok) {
        // Holds the finished state for a moment before closing. A cancel during the pause wins,
        // since close(true) then has no effect, although the file is already stored.
        QTimer pause;
        pause.setSingleShot(true);
        pause.start(kSettleMs);
        co_await pause;
        if (self)
            self->close(true);
        co_return;
    }
    toast::showToastFail(u"دریافت فایل لغو شد"_s);
    self->close(false);
}

// LinkOpener

LinkOpener::LinkOpener(QObject *parent) : QObject(parent), m_desktopOpen(openWithXdgOpen) {}

LinkOpener &LinkOpener::instance()
{
    static LinkOpener *opener = new LinkOpener;
    return *opener;
}

LinkOpener *LinkOpener::create(QQmlEngine *, QJSEngine *)
{
    // Without this the QML engine would take ownership and delete the object with itself, while
    // instance() kept handing it out.
    QQmlEngine::setObjectOwnership(&instance(), QQmlEngine::CppOwnership);
    return &instance();
}

void LinkOpener::openLinkFile(const QString &link, qint64 id, const QString &title)
{
    startDetached(open(link, id, title), "openLinkFile");
}

// The parameters are taken by value because the coroutine outlives the caller's arguments.
QCoro::Task<> LinkOpener::open(QString link, qint64 id, QString title)
{
    const QString asked = link;
    QString type = mimeTypeOfName(link);
    // Its destructor announces the end on every way out, early returns included. It holds the link
    // as asked, because `link` may later become a local path.
    struct Finally
    {
        QString link;
        ~Finally() { emit LinkOpener::instance().openFinished(link); }
    } finally{asked};

    // The last test keeps local paths away from the desktop opener.
    if (platform::isLinux && type.contains(u"pdf"_s) && DownloadManager::isDownloadable(link)) {
        bool handed = false;
        try {
            handed = co_await m_desktopOpen(QUrl(link, QUrl::StrictMode));
        } catch (...) {
            qCDebug(lcTavirel) << "openLinkFile: the desktop opener failed";
        }
        if (handed) {
            emit openedOnDesktop(title);
            co_return;
        }
        // No desktop viewer took it: the file is shown in the app's own viewer instead.
    }

    try {
        if (!co_await DownloadManager::checkFileExists(link)) {
            // The opener is the job's parent, and the job is released below once it has closed.
            auto *job = new DownloadJob(link, title, this);
            emit downloadRequested(job);
            const bool success = co_await qCoro(job, &DownloadJob::closed);
            job->deleteLater();
            if (!success) {
                DownloadManager::cancel();
                co_return;
            }
        }
        // From here on the local path and the entry's own type replace the link and the type
        // guessed from its name.
        if (const auto file = co_await DownloadManager::getFile(link)) {
            type = file->mimeType();
            link = file->fullPath();
        }
    } catch (...) {
        qCDebug(lcTavirel) << "openLinkFile" << errorText(std::current_exception());
    }

    // A type that is neither PDF nor audio opens nothing; only openFinished() is emitted.
    if (isPdf(type)) {
        emit pdfRequested(link, title);
    } else if (isAudio(type)) {
        // The player itself asks for mpv and shows how to install it when it is missing.
        PlayerProvider::instance().add(link, int(id), asked, title);
    }
}

QCoro::Task<bool> openWithXdgOpen(QUrl url)
{
    if (!DownloadManager::isDownloadable(url.toString()))
        co_return false;
    // The process belongs to the opener and may be gone after either wait, so the pointer is
    // tested each time.
    QPointer<QProcess> process = new QProcess(&LinkOpener::instance());
    process->setProgram(u"xdg-open"_s);
    // Passed as a separate argument, with no shell in between, and percent-encoded, so spaces or
    // other special characters cannot split it.
    process->setArguments({url.toString(QUrl::FullyEncoded)});
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    process->start();
    const bool started = co_await qCoro(process.data()).waitForStarted(kOpenerStartMs);
    if (!process)
        co_return false;
    if (!started) {
        process->deleteLater();
        co_return false;
    }
    const bool finished = co_await qCoro(process.data()).waitForFinished(kOpenerFinishMs);
    if (!process)
        co_return false;
    if (!finished) {
        // Still handing it over: let it run on and go when it ends.
        QObject::connect(process.data(), &QProcess::finished, process.data(), &QObject::deleteLater);
        co_return true;
    }
    // An exit code other than 0 means nothing took the link, and open() falls back to the app's
    // own viewer.
    const bool ok = process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
    process->deleteLater();
    co_return ok;
}
