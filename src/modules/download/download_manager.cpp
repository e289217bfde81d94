/*
 * Fetches a link into a temporary file, checks it, moves it under a name derived from the link and
 * records it in the registry box. create() must come first, because it fills the folder and
 * registry in the shared ManagerState that the other calls read. downloadFile() answers from the
 * registry when both entry and file exist; otherwise it cancels the running Transfer, starts a new
 * one and waits for its done() signal. A Transfer keeps its first error and runs every ending
 * through onFinished(). The registry entry is written last, so it never precedes its file.
 */
#include "modules/download/download_manager.h"

#include "helpers/file_signature.h"

#include "services/app_exception.h"
#include "services/local_store.h"
#include "services/logging.h"

#include <QCoreApplication>
#include <QCoroSignal>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QUrl>

#include <filesystem>
#include <memory>
#include <system_error>

using namespace Qt::StringLiterals;

namespace {

constexpr QFileDevice::Permissions kOwnerOnlyFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
// The execute bit is what lets the owner enter the folder; without it the files inside could not
// be opened.
constexpr QFileDevice::Permissions kOwnerOnlyDir =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
// Caps what the reply holds unread, so a network faster than the disk is slowed down instead of
// filling memory.
constexpr qint64 kReadBuffer = qint64(4) * 1024 * 1024;
// A download that receives nothing for this long fails (a stalled server).
int transferTimeoutMs = 30000;
// Keeps names well inside file system limits: 60 for the stem, a dash, 12 hash digits, a dot and
// 10 for the suffix make 84 ASCII characters at most.
constexpr int kMaxStem = 60;

AppException failure(const QString &text)
{
    return AppException(text, QString());
}

// Puts the finished temporary file at `target`. rename(2) replaces the directory entry itself, so
// a link planted at the target name is replaced, never written through; anything there that is
// neither a regular file nor a link (a folder, a pipe) is left alone and the download fails.
QString moveOver(const QString &temporary, const QString &target)
{
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path to(target.toStdString());
    // symlink_status looks at the link itself, where status() would report what it points to. A
    // missing target either fails exists() or sets `error`, and both let the rename go ahead.
    const fs::file_status status = fs::symlink_status(to, error);
    if (!error && fs::exists(status) && !fs::is_regular_file(status) && !fs::is_symlink(status))
        return u"cannot write "_s + QFileInfo(target).fileName() + u": something else is there"_s;
    // The rename overwrites `error`, so a failed status query above does not count as a failure
    // here.
    fs::rename(fs::path(temporary.toStdString()), to, error);
    if (error)
        return u"cannot write the file: "_s + QString::fromStdString(error.message());
    return {};
}

// One running download: streams the body into a temporary file beside its target and ends with
// done(error), where an empty error means the whole file is in place under the target name.
class Transfer : public QObject
{
    Q_OBJECT

public:
    // The temporary file lies in the target's own folder because a rename only works within one
    // file system. Its leading dot keeps it apart from finished files, whose names never start
    // with one (see fileNameFor()).
    Transfer(QNetworkReply *reply, const QString &path, DownloadManager::Progress progress)
        : m_reply(reply), m_target(path), m_file(QFileInfo(path).absolutePath() + u"/.part-XXXXXX"_s),
          m_progress(std::move(progress))
    {
        // As a child, the reply is deleted together with the transfer.
        m_reply->setParent(this);
        m_reply->setReadBufferSize(kReadBuffer);
        m_clock.start();
        connect(m_reply, &QNetworkReply::readyRead, this, &Transfer::onReadyRead);
        connect(m_reply, &QNetworkReply::finished, this, &Transfer::onFinished);
        // QTemporaryFile creates a new owner-only file (O_EXCL): nothing planted is opened.
        if (!m_file.open()) {
            // With m_error set, onReadyRead() ignores the body and onFinished() goes straight to
            // reporting the failure.
            m_error = u"cannot write "_s + QFileInfo(path).fileName() + u": "_s + m_file.errorString();
            // Ended on the next turn, once the caller awaits done().
            QMetaObject::invokeMethod(m_reply, &QNetworkReply::abort, Qt::QueuedConnection);
            return;
        }
        m_file.setPermissions(kOwnerOnlyFile);
    }

    void cancel()
    {
        // Set before abort(), whose finished() signal leads into onFinished(): the text reported
        // is then this one and not the reply's own. An earlier error is kept.
        if (m_error.isEmpty())
            m_error = u"download cancelled"_s;
        m_cancelled = true;
        m_reply->abort();
    }
    bool cancelled() const { return m_cancelled; }
    bool isFinished() const { return m_finished; }

signals:
    void done(const QString &error);

private:
    int status() const { return m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(); }
    // A missing, unreadable or zero length gives 0, which means "unknown" and switches the length
    // checks off.
    qint64 total() const
    {
        bool ok = false;
        const qint64 length = m_reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&ok);
        return ok && length > 0 ? length : 0;
    }

    // Records the first reason and stops the reply. Cleaning up is left to onFinished(), which
    // removes the temporary file whenever m_error is set.
    void fail(const QString &error)
    {
        if (m_error.isEmpty())
            m_error = error;
        m_reply->abort();
    }

    // Why the answer cannot be the file, or "".
    QString refusal() const
    {
        // Redirects are followed by the client, so this is the final answer's code. Other success
        // codes are refused too: a 206, for example, carries only part of a file.
        const int code = status();
        if (code != 200) {
            const QString reason = m_reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
            return reason.isEmpty() ? u"HTTP status %1"_s.arg(code) : reason;
        }
        const QByteArray encoding = m_reply->rawHeader("Content-Encoding").trimmed().toLower();
        if (!encoding.isEmpty() && encoding != "identity")
            return u"the answer came compressed"_s;
        // url() is the address after redirects, so the rule downloadFile() applied to the link is
        // applied again to where it led.
        if (!DownloadManager::isDownloadable(m_reply->url().toString()))
            return u"redirected to a link that is not http(s)"_s;
        return {};
    }

    void onReadyRead()
    {
        if (!m_error.isEmpty())
            return;
        // The headers are known by the first readyRead, so a refused answer, such as an error
        // page, is stopped before a byte of it reaches the disk.
        if (!m_checked) {
            m_checked = true;
            if (const QString why = refusal(); !why.isEmpty())
                return fail(why);
        }
        const QByteArray chunk = m_reply->readAll();
        if (m_file.write(chunk) != chunk.size())
            return fail(u"cannot write the file: "_s + m_file.errorString());
        m_received += chunk.size();
        const qint64 expected = total();
        // Stops at the first excess byte instead of writing on: with 1000 announced, a running
        // count of 1001 fails here.
        if (expected > 0 && m_received > expected)
            return fail(u"the answer is longer than announced"_s);
        report(false);
    }

    void report(bool last)
    {
        if (!m_progress)
            return;
        // With chunks at 40, 80 and 120 ms only the third is reported. The chunk that completes a
        // known length passes regardless of the clock; for an unknown length the closing
        // report(true) delivers the final count.
        if (!last && m_clock.elapsed() < DownloadManager::kProgressIntervalMs && m_received != total())
            return;
        m_clock.restart();
        m_progress(m_received, total());
    }

    // The single end of a transfer, reached after success, failure and abort alike. Each step runs
    // only while m_error is empty, so the first failure decides the text and commit() sees only a
    // body that passed every check.
    void onFinished()
    {
        // Set first, so that a DownloadManager::cancel() arriving from here on leaves this
        // transfer alone.
        m_finished = true;
        if (m_error.isEmpty()) {
            // A body that ends without readyRead still goes through the checks.
            onReadyRead();
        }
        if (m_error.isEmpty() && m_reply->error() != QNetworkReply::NoError)
            m_error = m_reply->errorString();
        if (m_error.isEmpty()) {
            if (const QString why = refusal(); !why.isEmpty())
                m_error = why;
        }
        const qint64 expected = total();
        // Catches a connection that closed early, such as 900 of 1000 bytes. Without an announced
        // length, only the signature check in commit() is left to notice a cut file.
        if (m_error.isEmpty() && expected > 0 && m_received != expected)
            m_error = u"the answer ended after %1 of %2 bytes"_s.arg(m_received).arg(expected);
        if (m_error.isEmpty())
            m_error = commit();
        // The last progress call comes after commit(), so it is made only for a file already in
        // place.
        if (m_error.isEmpty())
            report(true);
        else
            m_file.remove();
        emit done(m_error);
    }

    // Written out, checked to be the kind of file its name says, then moved to the target.
    QString commit()
    {
        // Buffered bytes may reach the disk only now, so a full disk can first show up at this
        // flush.
        if (!m_file.flush() || m_file.error() != QFileDevice::NoError)
            return u"cannot write the file: "_s + m_file.errorString();
        m_file.close();
        // The type is taken from the target's name, since the temporary name has no meaningful
        // suffix.
        if (QString why = file_signature::problem(m_file.fileName(), mimeTypeOfName(m_target));
            !why.isEmpty())
            return why;
        if (QString why = moveOver(m_file.fileName(), m_target); !why.isEmpty())
            return why;
        // The file now lives under the target name; the temporary object must no longer try to
        // delete it by the old one.
        m_file.setAutoRemove(false);
        return {};
    }

    QNetworkReply *m_reply;
    QString m_target;
    // Deletes its file when the transfer is destroyed, unless commit() turned that off.
    QTemporaryFile m_file;
    DownloadManager::Progress m_progress;
    QElapsedTimer m_clock;
    // Empty while all is well. The first failure is kept, and a non-empty text makes the remaining
    // steps skip their work.
    QString m_error;
    qint64 m_received = 0;
    bool m_checked = false;
    bool m_cancelled = false;
    bool m_finished = false;
};

// Lets the unique_ptr in downloadFile() hand the transfer to the event loop on every way out,
// exceptions included.
struct DeleteLater
{
    void operator()(QObject *object) const { object->deleteLater(); }
};

// The state behind the static functions: create() sets root and registry, reset() clears them.
struct ManagerState
{
    QString root;
    Box *registry = nullptr;
    // Owned by the application object, so it goes before the application does.
    QPointer<QNetworkAccessManager> client;
    // Becomes null by itself when the transfer is destroyed. Until that deferred deletion it can
    // still point to a finished one.
    QPointer<Transfer> current;
};

ManagerState &manager()
{
    static ManagerState state;
    return state;
}

// Made on first use, because its parent, the application object, must exist by then. The redirect
// policy does not follow a step from https down to http.
QNetworkAccessManager &client()
{
    ManagerState &m = manager();
    if (!m.client) {
        m.client = new QNetworkAccessManager(QCoreApplication::instance());
        m.client->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    }
    return *m.client;
}

// Looks at the disk on each call, so a folder deleted while the app runs makes the manager count
// as closed.
bool ready()
{
    const ManagerState &m = manager();
    return m.registry && !m.root.isEmpty() && QFileInfo(m.root).isDir();
}

void requireReady(const QString &url)
{
    if (!ready() || url.isEmpty())
        throw failure(QString::fromUtf16(kRootMissing));
}

// Finds the entry by file name and gives none for a missing or foreign value. It does not look for
// the file itself; callers that need it also ask exists().
std::optional<FileMedia> entryFor(const QString &url)
{
    Box *registry = manager().registry;
    if (!registry)
        return std::nullopt;
    const QVariant value = registry->get(DownloadManager::fileNameFor(url));
    if (value.metaType() != QMetaType::fromType<FileMedia>())
        return std::nullopt;
    FileMedia media = value.value<FileMedia>();
    // The entry is the one of this very link, lying in today's folder.
    if (media.url != url)
        return std::nullopt;
    // The stored folder is replaced by the current one, so entries stay usable after the folder's
    // path changes.
    media.directory = manager().root;
    return media;
}

} // namespace

QString DownloadManager::defaultFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)).filePath(u"downloads"_s);
}

QCoro::Task<> DownloadManager::create(QString folder)
{
    ManagerState &m = manager();
    if (folder.isEmpty())
        folder = defaultFolder();
    const QFileInfo info(folder);
    // The link test stands on its own because exists() and isDir() follow links: a link to a
    // folder would otherwise pass as a folder.
    if (info.isSymLink() || (info.exists() && !info.isDir()))
        throw failure(u"the download folder is not a folder"_s);
    // mkpath() also succeeds for a folder that is already there, so its permissions are tightened
    // as well.
    if (!QDir().mkpath(folder) || !QFile::setPermissions(folder, kOwnerOnlyDir))
        throw failure(u"cannot make the download folder"_s);
    m.root = QDir(folder).absolutePath();
    LocalStore &store = LocalStore::instance();
    // A later create(), for example after reset(), finds the adapter in place and does not
    // register it twice.
    if (!store.adapterForTypeId(FileMediaAdapter::kTypeId))
        store.registerAdapter(std::make_unique<FileMediaAdapter>());
    m.registry = store.openBox(u"bDM"_s);
    co_return;
}

QString DownloadManager::rootDir()
{
    return manager().root;
}

// Read when a request is built, so it affects later downloads and not the running one.
void DownloadManager::setTransferTimeout(int ms)
{
    transferTimeoutMs = ms;
}

bool DownloadManager::isOpen()
{
    return ready();
}

void DownloadManager::reset()
{
    ManagerState &m = manager();
    cancel();
    m.root.clear();
    m.registry = nullptr;
}

bool DownloadManager::isDownloadable(const QString &url)
{
    const QUrl parsed(url, QUrl::StrictMode);
    const QString scheme = parsed.scheme().toLower();
    return parsed.isValid() && (scheme == u"http"_s || scheme == u"https"_s) && !parsed.host().isEmpty();
}

// For a path ending in "my%20book.v2.pdf" the result is "my_book.v2-", 12 hash digits and ".pdf".
// The name is also the registry key, so changing this rule makes existing entries unfindable.
QString DownloadManager::fileNameFor(const QString &url)
{
    const QString last = QUrl(url).path().section(u'/', -1);
    static const QRegularExpression unsafe(u"[^A-Za-z0-9._-]+"_s);
    QString safe = last;
    safe.replace(unsafe, u"_"_s);
    // Prevents hidden names and "..", which shrinks to nothing and becomes "file" below, as does a
    // link ending in a slash.
    while (safe.startsWith(u'.'))
        safe.remove(0, 1);
    const qsizetype dot = safe.lastIndexOf(u'.');
    QString stem = dot > 0 ? safe.left(dot) : safe;
    QString suffix = dot > 0 ? safe.mid(dot + 1).left(10) : QString();
    if (stem.isEmpty())
        stem = u"file"_s;
    stem.truncate(kMaxStem);
    const QString hash = QString::fromLatin1(
        QCryptographicHash::hash(url.toUtf8(), QCryptographicHash::Sha256).toHex().left(12));
    return stem + u'-' + hash + (suffix.isEmpty() ? QString() : u'.' + suffix);
}

QCoro::Task<FileMedia> DownloadManager::downloadFile(QString url, Progress onProgress, QString title)
{
    requireReady(url);
    if (!isDownloadable(url))
        throw failure(u"only http(s) links are downloaded"_s);
    const QString name = fileNameFor(url);
    const FileMedia record{manager().root, name, url, title};
    qCDebug(lcTavirel) << "download" << name;
    // An entry whose file has vanished falls through and is downloaded again. A hit keeps the
    // title stored earlier; the `title` argument only reaches new records.
    if (const auto entry = entryFor(url); entry && entry->exists())
        co_return *entry;

    if (manager().current)
        manager().current->cancel(); // one download at a time: the newest wins

    QNetworkRequest request{QUrl(url)};
    // Setting this header by hand also turns off Qt's automatic decompression, so the bytes
    // counted and written are the ones Content-Length announced.
    request.setRawHeader("Accept-Encoding", "identity");
    request.setTransferTimeout(transferTimeoutMs);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    // done() is emitted from inside the reply's finished(): the transfer (and its reply) may only go
    // once that emission has returned.
    std::unique_ptr<Transfer, DeleteLater> transfer(
        new Transfer(client().get(request), record.fullPath(), std::move(onProgress)));
    // Set before the wait, so that cancel() and a newer download can reach this transfer.
    manager().current = transfer.get();
    const QString error = co_await qCoro(transfer.get(), &Transfer::done);
    if (!error.isEmpty()) {
        qCDebug(lcTavirel) << "download failed:" << error;
        throw failure(error);
    }
    // The folder may have gone, or reset() may have run, during the wait, so the registry pointer
    // is checked again before use.
    if (!ready())
        throw failure(QString::fromUtf16(kRootMissing));
    // Stored after the move: if the app stops in between, the file has no entry, counts as not
    // downloaded and is replaced next time.
    manager().registry->put(name, QVariant::fromValue(record));
    co_return record;
}

// Can return an entry whose file is gone; checkFileExists() is the call that tests both.
QCoro::Task<std::optional<FileMedia>> DownloadManager::getFile(QString url)
{
    requireReady(url);
    co_return entryFor(url);
}

QCoro::Task<bool> DownloadManager::checkFileExists(QString url)
{
    if (!ready() || url.isEmpty())
        co_return false;
    const auto entry = entryFor(url);
    co_return entry && entry->exists();
}

void DownloadManager::cancel()
{
    // A finished transfer stays in `current` until its deferred deletion, hence the extra tests. A
    // repeated cancel() does nothing.
    if (Transfer *transfer = manager().current; transfer && !transfer->cancelled() && !transfer->isFinished())
        transfer->cancel();
}

QCoro::Task<> DownloadManager::clear()
{
    ManagerState &m = manager();
    if (!m.registry)
        co_return;
    // Comes before the listing, so the running download drops its partial file and cannot store an
    // entry afterwards.
    cancel();
    const QDir root(m.root);
    int kept = 0;
    if (!m.root.isEmpty() && root.exists()) {
        // Only regular files directly inside the folder: never a link, never a sub-folder.
        for (const QFileInfo &info : root.entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
            // Counts only failed removals: links and special files end the condition early and are
            // skipped without being counted.
            if (info.isFile() && !info.isSymLink() && info.absolutePath() == root.absolutePath() &&
                !QFile::remove(info.absoluteFilePath()))
                ++kept;
        }
    }
    // Emptied even when some files stayed; without an entry those no longer count as downloaded.
    m.registry->clear();
    // A file left behind is a failure to report, not a cleared cache.
    if (kept > 0)
        throw AppException(QString::number(kept) + u" فایل از حافظه پنهان پاک نشد"_s, {});
}

#include "download_manager.moc"
