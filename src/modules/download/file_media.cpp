/*
 * Locates a downloaded file on disk and converts its description to and from a stored record. The
 * disk is looked at on each exists() call, while the type comes from the name alone.
 */
#include "modules/download/file_media.h"
#include "helpers/file_signature.h"

#include "services/app_exception.h"
#include "services/record_lists.h"
#include "services/record_util.h"

#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QUrl>

using namespace Qt::StringLiterals;

QString FileMedia::fullPath() const
{
    return QDir(directory).filePath(fileName);
}

bool FileMedia::exists() const
{
    const QFileInfo info(fullPath());
    // isFile() follows a symbolic link to its target, so links have to be ruled out separately.
    return info.exists() && info.isFile() && !info.isSymLink();
}

QString FileMedia::mimeType() const
{
    return mimeTypeOfName(fileName);
}

QString FileMedia::toString() const
{
    return record_lists::recordText(
        "FileMedia"_L1,
        {{"directory"_L1, directory}, {"fileName"_L1, fileName}, {"url"_L1, url}, {"title"_L1, title}});
}

size_t qHash(const FileMedia &value, size_t seed)
{
    return record_util::hashAll(seed, value.directory, value.title, value.fileName, value.url);
}

void FileMediaAdapter::writeRecord(BinaryWriter &writer, const FileMedia &media) const
{
    writer.writeByte(4);
    writer.writeField(0, media.directory);
    writer.writeField(1, media.fileName);
    writer.writeField(2, media.url);
    writer.writeField(3, media.title);
}

FileMedia FileMediaAdapter::readRecord(const QHash<int, QVariant> &fields) const
{
    // A missing field gives an invalid variant and throws like a non-text one, instead of turning
    // into an empty string.
    const auto text = [&fields](int n) {
        const QVariant value = fields.value(n);
        if (!value.isValid() || value.typeId() != QMetaType::QString)
            throw TypeError(u"stored field %1 of FileMedia: expected text"_s.arg(n));
        return value.toString();
    };
    // Filled by position, so the numbers must follow the order in which the members are declared.
    return FileMedia{text(0), text(1), text(2), text(3)};
}
