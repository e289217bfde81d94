#pragma once

#include "modules/download/file_media.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <optional>

class Box;

// Downloads files once into the app's own folder and finds them again: a file counts as
// downloaded only when the registry (box "bDM") has its entry and the file is there.
//
// A file the app calls downloaded is the whole, right file: the body is streamed into a new
// temporary file in the folder and moved to its name only after a 200 answer arrived in full
// (exactly the announced length, when one was announced, and never compressed) and its bytes are
// the kind of file the name says (file_signature: an HTML page, an empty body or a PDF or WAV cut
// short is refused); anything else leaves neither file nor entry. The move replaces whatever link
// was planted at the name instead of writing through it.
// Only http(s) links are fetched, with a client of its own (no service base URL, no token).
class DownloadManager
{
public:
    // (received bytes, total bytes); total is 0 when the answer announced no length.
    using Progress = std::function<void(qint64 received, qint64 total)>;

    // Opens the registry and the download folder (created owner-only). `folder` defaults to the
    // per-user cache folder's "downloads". Throws when the folder cannot be made.
    static QCoro::Task<> create(QString folder = {});
    static QString defaultFolder();
    static QString rootDir();
    static bool isOpen();

    // The registered file of that link, downloading it first when needed. Fails with a text.
    static QCoro::Task<FileMedia> downloadFile(QString url, Progress onProgress, QString title);
    // The registry's entry for that link, or none. Fails when the manager is not open or the link
    // is empty.
    static QCoro::Task<std::optional<FileMedia>> getFile(QString url);
    // True only when the link has an entry and its file exists; never fails.
    static QCoro::Task<bool> checkFileExists(QString url);
    // Stops the current download, if one runs: its partial file goes, nothing is stored.
    static void cancel();
    // Removes the registered files and any other regular file directly inside the folder, and
    // empties the registry.
    static QCoro::Task<> clear();

    // The name a link's file gets: its last path segment reduced to a safe character set, with a
    // short hash of the whole link, so two links with the same last segment never share a file.
    static QString fileNameFor(const QString &url);
    // Only absolute http(s) links with a host are downloaded.
    static bool isDownloadable(const QString &url);

    // Progress is passed on at most this often (and always for the last bytes).
    static constexpr int kProgressIntervalMs = 100;

    // A download that receives nothing for this long fails.
    static void setTransferTimeout(int ms);
    // Forgets the folder and the registry (tests start again with create()).
    static void reset();
};

// The text a failed download reports when the manager cannot work at all.
inline constexpr const char16_t *kRootMissing = u"File or root directory not exists";
