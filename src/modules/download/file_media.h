#pragma once

#include "services/local_store.h"

#include <QMetaType>
#include <QString>

// One downloaded file of the registry: where it lies, under which name, the link it came from and
// the title it was opened with.
struct FileMedia
{
    Q_GADGET
    Q_PROPERTY(QString directory MEMBER directory)
    Q_PROPERTY(QString fileName MEMBER fileName)
    Q_PROPERTY(QString url MEMBER url)
    Q_PROPERTY(QString title MEMBER title)

public:
    QString directory;
    QString fileName;
    QString url;
    QString title;

    QString fullPath() const;
    // True when a regular file lies at fullPath().
    bool exists() const;
    // From the extension of fullPath(): "application/pdf", "audio/mpeg", "audio/x-wav"..., or ""
    // when the extension is unknown.
    QString mimeType() const;

    bool operator==(const FileMedia &) const = default;
    QString toString() const;
};
size_t qHash(const FileMedia &value, size_t seed = 0);

// Stored layout of FileMedia: type id 4, four text fields numbered 0 to 3. Never renumber.
class FileMediaAdapter : public RecordAdapter<FileMedia>
{
public:
    static constexpr int kTypeId = 4;
    int typeId() const override { return kTypeId; }

protected:
    void writeRecord(BinaryWriter &writer, const FileMedia &media) const override;
    FileMedia readRecord(const QHash<int, QVariant> &fields) const override;
};
