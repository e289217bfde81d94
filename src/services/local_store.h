#pragma once

#include <QByteArray>
#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

#include <functional>
#include <map>
#include <memory>

// A small persistent key-value store: named boxes in one directory, each box one SQLite file of
// (key, encoded value) rows. Every box keeps its values in memory, so reads are synchronous and a
// write is visible to the next read at once; writes go through to the file immediately.
//
// Values are encoded with a tagged format of our own: null, boolean, integer, real, text, and
// records written by adapters registered under a numeric type id (records may nest).

class BinaryWriter
{
public:
    void writeByte(quint8 byte) { m_bytes.append(char(byte)); }
    // Writes any storable value with its tag; records go through their registered adapter.
    void write(const QVariant &value);
    // A record field: its number, then its value.
    void writeField(quint8 number, const QVariant &value)
    {
        writeByte(number);
        write(value);
    }
    const QByteArray &bytes() const { return m_bytes; }

private:
    void writeRaw(const void *data, qsizetype size) { m_bytes.append(static_cast<const char *>(data), size); }
    QByteArray m_bytes;
};

class BinaryReader
{
public:
    explicit BinaryReader(QByteArrayView bytes) : m_bytes(bytes) {}
    quint8 readByte();
    QVariant read();
    // A record body: the field count, then each field number with its value.
    QHash<int, QVariant> readFields();
    qsizetype available() const { return m_bytes.size() - m_pos; }

    // Records nest a few levels deep (a user's settings hold algorithms); a value nested deeper
    // fails with RangeError instead of reading itself into a stack overflow.
    static constexpr int kMaxDepth = 16;

private:
    QByteArrayView take(qsizetype size);
    QByteArrayView m_bytes;
    qsizetype m_pos = 0;
    int m_depth = 0;
};

// Writes and reads one record type. Two adapters are equal when they are of the same kind and
// have the same type id.
class TypeAdapter
{
public:
    virtual ~TypeAdapter() = default;
    virtual int typeId() const = 0;
    virtual QMetaType metaType() const = 0;
    virtual void write(BinaryWriter &writer, const QVariant &value) const = 0;
    virtual QVariant read(BinaryReader &reader) const = 0;

    bool operator==(const TypeAdapter &other) const
    {
        return typeid(*this) == typeid(other) && typeId() == other.typeId();
    }
};
inline size_t qHash(const TypeAdapter &adapter, size_t seed = 0)
{
    return ::qHash(adapter.typeId(), seed);
}

// Adapter for a record type T: subclasses give the type id and map fields to and from T.
template <typename T> class RecordAdapter : public TypeAdapter
{
public:
    QMetaType metaType() const override { return QMetaType::fromType<T>(); }
    void write(BinaryWriter &writer, const QVariant &value) const override
    {
        writeRecord(writer, value.value<T>());
    }
    QVariant read(BinaryReader &reader) const override
    {
        return QVariant::fromValue(readRecord(reader.readFields()));
    }

protected:
    virtual void writeRecord(BinaryWriter &writer, const T &record) const = 0;
    virtual T readRecord(const QHash<int, QVariant> &fields) const = 0;
};

// A box records the version of the layout of its values, so that a later build can reshape what an
// earlier one stored. A file from before versions were recorded counts as version 1.
class Box
{
public:
    ~Box();
    const QString &name() const { return m_name; }
    const QString &filePath() const { return m_path; }
    int version() const { return m_version; }

    bool contains(const QString &key) const { return m_values.contains(key); }
    QVariant get(const QString &key, const QVariant &defaultValue = {}) const;
    QStringList keys() const { return m_values.keys(); }
    // Writes go to memory at once and through to the file; each returns false (after logging) when
    // the file could not take it (a full disk, a read-only folder), so a caller that promised the
    // user something can say so. The value stays in memory either way.
    bool put(const QString &key, const QVariant &value);
    bool remove(const QString &key);
    bool clear();
    // False when the box could only be opened in memory because its file cannot be written (a
    // full disk, a folder that cannot be made): it holds what could be read from the file, which
    // is left as it is, and every write returns false.
    bool writable() const { return m_writable; }

private:
    friend class LocalStore;
    using Migration = std::function<void(Box &box, int fromVersion)>;

    Box(QString name, QString path);
    void open(int version, const Migration &migrate);
    // The box in memory only, with whatever the file still lets us read without writing to it.
    void openInMemory();
    void close();
    void recordVersion(int version);
    QHash<QString, QVariant> readValues(QSqlQuery &query) const;

    QString m_name;
    QString m_path;
    QString m_connection;
    QHash<QString, QVariant> m_values;
    int m_version = 0;
    bool m_writable = true;
};

class LocalStore
{
public:
    static LocalStore &instance();

    // Sets the directory for box files, creating it if needed, and makes it and every file in it
    // owner-only (0700 and 0600, whatever they were found at). Throws when there is no directory
    // to name; one that cannot be made only means the boxes open in memory (see Box::writable).
    void init(const QString &directory);
    const QString &directory() const { return m_directory; }

    void registerAdapter(std::unique_ptr<TypeAdapter> adapter);
    const TypeAdapter *adapterForTypeId(int typeId) const;
    const TypeAdapter *adapterFor(QMetaType type) const;

    // Opens (or returns the already open) box of that name, whose values have the layout
    // `version`. A file of an older version is handed to `migrate` with its values loaded, in one
    // transaction, and then records the new version; a file of a newer version is opened as it is.
    // A box file that cannot be read (or migrated) is moved aside under a timestamped name and the
    // box starts empty. A file that cannot be written (a full disk) is never moved aside: the box
    // then opens in memory with what the file holds. A single value that cannot be decoded is
    // dropped with a warning and the rest of the box is kept.
    using Migration = Box::Migration;
    Box *openBox(const QString &name, int version = 1, const Migration &migrate = {});
    // False when some box opened since init() could not be written.
    bool writable() const;
    // Closes every box and forgets the adapters (tests start from a clean slate with it).
    void reset();

private:
    LocalStore() = default;
    QString m_directory;
    std::map<int, std::unique_ptr<TypeAdapter>> m_adapters;
    std::map<QString, std::unique_ptr<Box>> m_boxes;
};
