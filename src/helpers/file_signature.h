#pragma once

#include <QByteArrayView>
#include <QString>

// Whether a file's bytes are the kind of file its name says. A server that answers a captive
// portal's HTML page, an empty body or a playlist under a ".wav" or ".pdf" name must not leave
// something the PDF viewer or mpv would then open as that kind.
//
// The kinds the app opens are checked: PDF ("%PDF-" first, "%%EOF" near the end, so a body cut
// off early is refused too), WAV (a RIFF/WAVE header whose announced size the file reaches) and
// MP3 (an ID3 tag or an MPEG audio frame header). Other kinds are not checked.
// The MIME type of a name or link by its extension, or "" when the extension is unknown.
QString mimeTypeOfName(const QString &name);

namespace file_signature {

// Why `path` is not a file of `mimeType` (as mimeTypeOfName gives it), or "" when it is, or when
// that type is not one of the checked kinds.
QString problem(const QString &path, const QString &mimeType);

// The same over bytes already in memory: `head` the first bytes (at least 12), `tail` the last
// (up to 1024), `size` the whole size.
QString problem(QByteArrayView head, QByteArrayView tail, qint64 size, const QString &mimeType);

// True for the types problem() checks.
bool isChecked(const QString &mimeType);

} // namespace file_signature
