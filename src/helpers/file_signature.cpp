#include "helpers/file_signature.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QUrl>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 kHeadBytes = 64;
// PDF readers look for the end-of-file marker within the last kilobyte.
constexpr qint64 kTailBytes = 1024;
constexpr qint64 kRiffHeader = 8;

enum class Kind { Pdf, Wav, Mp3, Other };

Kind kindOf(const QString &mimeType)
{
    if (mimeType == u"application/pdf"_s)
        return Kind::Pdf;
    if (mimeType == u"audio/x-wav"_s || mimeType == u"audio/wav"_s || mimeType == u"audio/vnd.wave"_s)
        return Kind::Wav;
    if (mimeType == u"audio/mpeg"_s)
        return Kind::Mp3;
    return Kind::Other;
}

quint32 littleEndian32(QByteArrayView bytes, qsizetype at)
{
    return quint32(quint8(bytes[at])) | (quint32(quint8(bytes[at + 1])) << 8) |
           (quint32(quint8(bytes[at + 2])) << 16) | (quint32(quint8(bytes[at + 3])) << 24);
}

bool isMpegFrameHeader(QByteArrayView head)
{
    if (head.size() < 4)
        return false;
    const auto b1 = quint8(head[1]);
    const auto b2 = quint8(head[2]);
    // 11 sync bits, a defined version and layer, and a bitrate and sample rate that are not the
    // reserved values.
    return quint8(head[0]) == 0xFF && (b1 & 0xE0) == 0xE0 && (b1 & 0x18) != 0x08 && (b1 & 0x06) != 0 &&
           (b2 & 0xF0) != 0xF0 && (b2 & 0x0C) != 0x0C;
}

QString pdfProblem(QByteArrayView head, QByteArrayView tail)
{
    if (!head.startsWith("%PDF-"))
        return u"the file is not a PDF"_s;
    if (QByteArrayView(tail).indexOf("%%EOF") < 0)
        return u"the PDF file is cut short"_s;
    return {};
}

QString wavProblem(QByteArrayView head, qint64 size)
{
    if (head.size() < 12 || !head.startsWith("RIFF") || head.sliced(8, 4) != "WAVE")
        return u"the file is not a WAV recording"_s;
    const quint32 announced = littleEndian32(head, 4);
    // 0 and all ones are what a writer that streamed the file leaves when it did not know the
    // length; every other value says how long the file is.
    if (announced != 0 && announced != 0xFFFFFFFFU && size < qint64(announced) + kRiffHeader)
        return u"the WAV recording is cut short"_s;
    return {};
}

QString mp3Problem(QByteArrayView head)
{
    if (head.startsWith("ID3") || isMpegFrameHeader(head))
        return {};
    return u"the file is not an MP3 recording"_s;
}

} // namespace

QString mimeTypeOfName(const QString &name)
{
    // A link's query and fragment are not part of its file name.
    const QUrl url(name);
    const QString path = url.isValid() && !url.scheme().isEmpty() ? url.path() : name;
    const QString fileName = path.section(u'/', -1);
    // The kinds the app opens, named as the openers expect them whatever the system's table says.
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == u"pdf"_s)
        return u"application/pdf"_s;
    if (suffix == u"mp3"_s)
        return u"audio/mpeg"_s;
    if (suffix == u"wav"_s)
        return u"audio/x-wav"_s;
    static const QMimeDatabase db;
    const QMimeType type = db.mimeTypeForFile(fileName, QMimeDatabase::MatchExtension);
    if (!type.isValid() || type.isDefault())
        return {};
    return type.name();
}

namespace file_signature {

bool isChecked(const QString &mimeType)
{
    return kindOf(mimeType) != Kind::Other;
}

QString problem(QByteArrayView head, QByteArrayView tail, qint64 size, const QString &mimeType)
{
    const Kind kind = kindOf(mimeType);
    if (kind == Kind::Other)
        return {};
    if (size <= 0)
        return u"the file is empty"_s;
    switch (kind) {
    case Kind::Pdf:
        return pdfProblem(head, tail);
    case Kind::Wav:
        return wavProblem(head, size);
    case Kind::Mp3:
        return mp3Problem(head);
    case Kind::Other:
        break;
    }
    return {};
}

QString problem(const QString &path, const QString &mimeType)
{
    if (!isChecked(mimeType))
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return u"the file cannot be read"_s;
    const qint64 size = file.size();
    const QByteArray head = file.read(kHeadBytes);
    QByteArray tail;
    if (file.seek(std::max<qint64>(0, size - kTailBytes)))
        tail = file.read(kTailBytes);
    return problem(head, tail, size, mimeType);
}

} // namespace file_signature
