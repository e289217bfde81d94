/*
 * Keeps named boxes of key-value pairs, each with a SQLite file of its own and a full copy in
 * memory. Box::open() loads the entries into m_values; from then on get() reads that map alone,
 * while put(), remove() and clear() change the map first and the file second. BinaryWriter turns
 * values into tagged bytes and BinaryReader turns them back, both looking up record adapters in
 * the LocalStore singleton, so adapters have to be registered before a box holding records is
 * opened. LocalStore::init() comes before openBox(), which falls back to memory when a file cannot
 * be used.
 */
#include "services/local_store.h"

#include "services/app_exception.h"
#include "services/logging.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QtEndian>

#include <algorithm>

#include <fcntl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// These numbers are written to disk as the first byte of a value, so existing ones must keep their
// meaning; a new kind needs a new number.
enum Tag : quint8 { TagNull = 0, TagBool = 1, TagInt = 2, TagReal = 3, TagText = 4, TagRecord = 5 };

constexpr auto kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr auto kOwnerOnlyDir = kOwnerOnly | QFileDevice::ExeOwner;

// A failure that says nothing about what the file holds: it could not be created or written (a
// full disk, a read-only folder, a lock held elsewhere). Such a file is never set aside.
class StoreUnwritable : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// SQLite's own verdicts on a file's content: SQLITE_CORRUPT and SQLITE_NOTADB (primary codes).
bool isDamage(const QSqlError &error)
{
    bool ok = false;
    // The mask reduces SQLite's extended code to its primary one: 267 & 0xFF is 11, so a special
    // case of corruption counts too. An error code that is no number counts as no damage, which
    // leaves the file in place.
    const int code = error.nativeErrorCode().toInt(&ok) & 0xFF;
    return ok && (code == 11 || code == 26);
}

QByteArray encode(const QVariant &value)
{
    BinaryWriter writer;
    writer.write(value);
    return writer.bytes();
}

QVariant decode(QByteArrayView bytes)
{
    BinaryReader reader(bytes);
    return reader.read();
}

[[noreturn]] void throwSql(const QString &what, const QSqlError &error)
{
    const std::string text = QString(what + u": "_s + error.text()).toStdString();
    // The exception type decides the file's fate in openBox(): a plain runtime_error has it moved
    // aside, StoreUnwritable leaves it where it is.
    if (isDamage(error))
        throw std::runtime_error(text);
    throw StoreUnwritable(text);
}

// Owner-only, whatever the modes were found at: the folder 0700, each file in it (the box files
// with their -wal and -shm journals, files set aside) 0600. Links are left alone: their targets
// are not ours to change.
void makeOwnerOnly(const QString &directory)
{
    if (!QFile::setPermissions(directory, kOwnerOnlyDir))
        qCWarning(lcTavirel) << "store: cannot make the data folder owner-only";
    const QFileInfoList entries = QDir(directory).entryInfoList(
        QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QFileInfo &entry : entries) {
        if (entry.isSymLink())
            continue;
        if (!QFile::setPermissions(entry.filePath(), entry.isDir() ? kOwnerOnlyDir : kOwnerOnly))
            qCWarning(lcTavirel) << "store: cannot make" << entry.fileName() << "owner-only";
    }
}

} // namespace

void BinaryWriter::write(const QVariant &value)
{
    if (!value.isValid() || value.isNull()) {
        writeByte(TagNull);
        return;
    }
    switch (value.typeId()) {
    case QMetaType::Bool:
        writeByte(TagBool);
        writeByte(value.toBool() ? 1 : 0);
        return;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: {
        // Integers of these widths are all stored as 64 bits, so an int comes back as a qint64
        // variant once the box is loaded from disk; until then get() returns the int itself.
        writeByte(TagInt);
        const qint64 little = qToLittleEndian(value.toLongLong());
        writeRaw(&little, sizeof little);
        return;
    }
    case QMetaType::Double:
    case QMetaType::Float: {
        writeByte(TagReal);
        const double number = value.toDouble();
        quint64 bits;
        static_assert(sizeof bits == sizeof number);
        memcpy(&bits, &number, sizeof bits);
        bits = qToLittleEndian(bits);
        writeRaw(&bits, sizeof bits);
        return;
    }
    case QMetaType::QString: {
        writeByte(TagText);
        const QByteArray utf8 = value.toString().toUtf8();
        // The size counts UTF-8 bytes, not characters: "hé" gives 3, and takes 8 bytes in all with
        // the tag and the four-byte size.
        const quint32 size = qToLittleEndian(quint32(utf8.size()));
        writeRaw(&size, sizeof size);
        m_bytes.append(utf8);
        return;
    }
    default:
        break;
    }
    const TypeAdapter *adapter = LocalStore::instance().adapterFor(value.metaType());
    if (!adapter)
        throw TypeError(u"No adapter is registered for type "_s + QLatin1StringView(value.typeName()));
    writeByte(TagRecord);
    // The id is a single byte, hence the 0 to 255 limit in registerAdapter(). The adapter gets
    // this same writer, so a record can hold further records.
    writeByte(quint8(adapter->typeId()));
    adapter->write(*this, value);
}

QByteArrayView BinaryReader::take(qsizetype size)
{
    // Checked before m_pos moves, so a truncated value throws instead of reading past its end:
    // with 3 bytes left, take(4) fails and the position stays put.
    if (size < 0 || available() < size)
        throw RangeError(u"Not enough bytes available."_s);
    const QByteArrayView part = m_bytes.sliced(m_pos, size);
    m_pos += size;
    return part;
}

quint8 BinaryReader::readByte()
{
    return quint8(take(1)[0]);
}

QVariant BinaryReader::read()
{
    const quint8 tag = readByte();
    switch (tag) {
    case TagNull:
        return {};
    case TagBool:
        return QVariant(readByte() != 0);
    case TagInt:
        return QVariant(qFromLittleEndian<qint64>(take(8).data()));
    case TagReal: {
        const quint64 bits = qFromLittleEndian<quint64>(take(8).data());
        double number;
        memcpy(&number, &bits, sizeof number);
        return QVariant(number);
    }
    case TagText: {
        const quint32 size = qFromLittleEndian<quint32>(take(4).data());
        return QVariant(QString::fromUtf8(take(size)));
    }
    case TagRecord: {
        const int typeId = readByte();
        const TypeAdapter *adapter = LocalStore::instance().adapterForTypeId(typeId);
        if (!adapter)
            throw TypeError(u"Unknown record type id %1"_s.arg(typeId));
        // Depth counts records inside records. The limit stops damaged bytes from exhausting the
        // stack by recursion, and the guard below lowers the count on a throw as well.
        if (m_depth >= kMaxDepth)
            throw RangeError(u"Records nested too deeply."_s);
        ++m_depth;
        const auto leave = qScopeGuard([this] { --m_depth; });
        return adapter->read(*this);
    }
    default:
        throw TypeError(u"Unknown value tag %1"_s.arg(tag));
    }
}

// Reads a count byte, then that many pairs of a field number and a tagged value. The result is
// keyed by number, so the order of the fields does not matter; a repeated number keeps its last
// value.
QHash<int, QVariant> BinaryReader::readFields()
{
    QHash<int, QVariant> fields;
    const int count = readByte();
    for (int i = 0; i < count; ++i) {
        const int number = readByte();
        fields.insert(number, read());
    }
    return fields;
}

Box::Box(QString name, QString path) : m_name(std::move(name)), m_path(std::move(path))
{
    // The counter gives each Box its own Qt connection name, so a box made again under the same
    // name does not pick up an earlier one's connection.
    static int counter = 0;
    m_connection = u"tavirel-box-%1-%2"_s.arg(m_name).arg(++counter);
}

Box::~Box()
{
    close();
}

void Box::open(int version, const Migration &migrate)
{
    if (!QFile::exists(m_path)) {
        // Create the file owner-only before SQLite opens it; its journals inherit the mode.
        const int fd = ::open(QFile::encodeName(m_path).constData(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600);
        if (fd < 0)
            throw StoreUnwritable("cannot create " + m_path.toStdString());
        ::close(fd);
    }
    QFile::setPermissions(m_path, kOwnerOnly);

    QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, m_connection);
    db.setDatabaseName(m_path);
    if (!db.open())
        throwSql(u"open "_s + m_path, db.lastError());
    QSqlQuery query(db);
    for (const QString &statement :
         {u"PRAGMA journal_mode=WAL"_s, u"PRAGMA synchronous=NORMAL"_s,
          // A removed value (a token moved to the keyring) does not linger in freed pages.
          u"PRAGMA secure_delete=ON"_s,
          u"CREATE TABLE IF NOT EXISTS entries (key TEXT PRIMARY KEY, value BLOB NOT NULL)"_s}) {
        if (!query.exec(statement))
            throwSql(m_path, query.lastError());
    }
    // SQLite made the journals with the file's mode; said again in case it found them otherwise.
    for (const QString &journal : {QString(m_path + u"-wal"_s), QString(m_path + u"-shm"_s)}) {
        if (QFile::exists(journal))
            QFile::setPermissions(journal, kOwnerOnly);
    }
    if (!query.exec(u"PRAGMA user_version"_s) || !query.next())
        throwSql(m_path, query.lastError());
    const int recorded = query.value(0).toInt();
    // Loaded before the version is settled, because an unversioned file is judged by whether it
    // holds entries, and because migrate() works on the loaded box.
    if (!query.exec(u"SELECT key, value FROM entries"_s))
        throwSql(m_path, query.lastError());
    m_values = readValues(query);

    // 0: a new file, or one written before versions were recorded.
    const int stored = recorded != 0 ? recorded : m_values.isEmpty() ? version : 1;
    // With version 3 asked for, an unversioned file counts as 3 when empty, so nothing migrates,
    // and as 1 when it has entries, so migrate() starts from 1.
    m_version = stored;
    // A file from a newer program is used as loaded: no migration runs and its recorded version is
    // not lowered.
    if (stored > version) {
        qCWarning(lcTavirel) << "store: box" << m_name << "has version" << stored << "newer than" << version;
        return;
    }
    if (stored < version && migrate) {
        // The migrated entries and the new version go in together: user_version is part of the
        // database file and rolls back with the rest. m_values does not roll back, but openBox()
        // discards it after a throw.
        db.transaction();
        try {
            migrate(*this, stored);
            recordVersion(version);
        } catch (...) {
            db.rollback();
            throw;
        }
        if (!db.commit())
            throwSql(u"migrate "_s + m_path, db.lastError());
        return;
    }
    if (recorded != version)
        recordVersion(version);
}

QHash<QString, QVariant> Box::readValues(QSqlQuery &query) const
{
    QHash<QString, QVariant> values;
    while (query.next()) {
        const QString key = query.value(0).toString();
        try {
            values.insert(key, decode(query.value(1).toByteArray()));
        } catch (const std::exception &error) {
            // One damaged value costs only itself; the next write of the key replaces it.
            qCCritical(lcTavirel).noquote()
                << "store: dropped the unreadable value of" << m_name << key << "(" << error.what() << ")";
        }
    }
    // next() returns false at the end and on an error alike; this tells a complete read from one
    // cut short.
    if (query.lastError().isValid())
        throwSql(m_path, query.lastError());
    return values;
}

void Box::openInMemory()
{
    // From here on writes change the map alone and return false. Whatever an aborted open() or
    // migration left in the map is thrown away and read again from the file.
    m_writable = false;
    m_values.clear();
    m_version = 0;
    if (QFileInfo(m_path).size() <= 0)
        return;
    {
        // Read without writing anything: an immutable open needs no journal, lock or -shm file,
        // which a full disk cannot take. What only the -wal file holds is read at the next start.
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, m_connection);
        db.setConnectOptions(u"QSQLITE_OPEN_READONLY;QSQLITE_OPEN_URI"_s);
        QUrl uri = QUrl::fromLocalFile(m_path);
        uri.setQuery(u"immutable=1"_s);
        db.setDatabaseName(uri.toString(QUrl::FullyEncoded));
        if (db.open()) {
            QSqlQuery query(db);
            try {
                if (query.exec(u"PRAGMA user_version"_s) && query.next())
                    m_version = query.value(0).toInt();
                if (query.exec(u"SELECT key, value FROM entries"_s))
                    m_values = readValues(query);
            } catch (const std::exception &error) {
                qCWarning(lcTavirel).noquote() << "store: box" << m_name << "read in part:" << error.what();
            }
        }
    }
    // The block above has ended, so db and query are gone; removeDatabase() needs their handles
    // released first.
    close();
}

void Box::recordVersion(int version)
{
    // A pragma takes no bound values; the version is our own integer.
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    if (!query.exec(u"PRAGMA user_version = %1"_s.arg(version)))
        throwSql(m_path, query.lastError());
    m_version = version;
}

void Box::close()
{
    // Does nothing when no connection is registered, so openBox() and the destructor may both call
    // it. The temporary handle dies at the end of its statement, before the connection is removed.
    if (QSqlDatabase::contains(m_connection)) {
        QSqlDatabase::database(m_connection, false).close();
        QSqlDatabase::removeDatabase(m_connection);
    }
}

QVariant Box::get(const QString &key, const QVariant &defaultValue) const
{
    return m_values.value(key, defaultValue);
}

bool Box::put(const QString &key, const QVariant &value)
{
    // Encoding comes first: a type without an adapter throws here, before the map or the file has
    // changed.
    const QByteArray bytes = encode(value);
    m_values.insert(key, value);
    if (!m_writable) {
        qCCritical(lcTavirel) << "store: cannot write" << m_name << key << "(kept in memory only)";
        return false;
    }
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    query.prepare(u"INSERT OR REPLACE INTO entries (key, value) VALUES (?, ?)"_s);
    query.addBindValue(key);
    query.addBindValue(bytes);
    if (query.exec())
        return true;
    qCCritical(lcTavirel) << "store: cannot write" << m_name << key << query.lastError().text();
    return false;
}

bool Box::remove(const QString &key)
{
    m_values.remove(key);
    if (!m_writable) {
        qCCritical(lcTavirel) << "store: cannot remove" << m_name << key << "(kept in memory only)";
        return false;
    }
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    query.prepare(u"DELETE FROM entries WHERE key = ?"_s);
    query.addBindValue(key);
    if (query.exec())
        return true;
    qCCritical(lcTavirel) << "store: cannot remove" << m_name << key << query.lastError().text();
    return false;
}

bool Box::clear()
{
    m_values.clear();
    if (!m_writable) {
        qCCritical(lcTavirel) << "store: cannot clear" << m_name << "(in memory only)";
        return false;
    }
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    if (query.exec(u"DELETE FROM entries"_s))
        return true;
    qCCritical(lcTavirel) << "store: cannot clear" << m_name << query.lastError().text();
    return false;
}

LocalStore &LocalStore::instance()
{
    // Never destroyed: it lives as long as the process, and SQL connections must not be
    // torn down after Qt's own globals are gone.
    static LocalStore *store = new LocalStore;
    return *store;
}

void LocalStore::init(const QString &directory)
{
    if (directory.isEmpty())
        throw std::runtime_error("no application data directory");
    QDir dir(directory);
    // Set before the folder is created: if that fails, openBox() still has a path, cannot create
    // the file there and opens the box in memory rather than throwing.
    m_directory = dir.absolutePath();
    if (!dir.exists() && !dir.mkpath(u"."_s)) {
        // A full disk must not keep the application from starting: its boxes open in memory.
        qCCritical(lcTavirel) << "store: cannot create the data folder; nothing will be kept";
        return;
    }
    makeOwnerOnly(m_directory);
}

void LocalStore::registerAdapter(std::unique_ptr<TypeAdapter> adapter)
{
    const int id = adapter->typeId();
    Q_ASSERT(id >= 0 && id <= 255);
    m_adapters[id] = std::move(adapter);
}

const TypeAdapter *LocalStore::adapterForTypeId(int typeId) const
{
    const auto it = m_adapters.find(typeId);
    return it == m_adapters.end() ? nullptr : it->second.get();
}

const TypeAdapter *LocalStore::adapterFor(QMetaType type) const
{
    for (const auto &[id, adapter] : m_adapters) {
        if (adapter->metaType() == type)
            return adapter.get();
    }
    return nullptr;
}

Box *LocalStore::openBox(const QString &name, int version, const Migration &migrate)
{
    // An open box is returned as it is; version and migrate count only when the box is first
    // opened. The store keeps ownership, and the pointer is valid until reset().
    if (auto it = m_boxes.find(name); it != m_boxes.end())
        return it->second.get();
    if (m_directory.isEmpty())
        throw std::runtime_error("the store is not initialised");
    const QString path = m_directory + u'/' + name + u".sqlite"_s;
    std::unique_ptr<Box> box(new Box(name, path));
    try {
        // StoreUnwritable derives from runtime_error, so its handler has to come first; in the
        // other order a full disk would get the file set aside.
        box->open(version, migrate);
    } catch (const StoreUnwritable &error) {
        // Nothing is known to be wrong with the file: keep it as it is for a start with room.
        box->close();
        qCCritical(lcTavirel).noquote() << "store: box" << name << "cannot be written (" << error.what()
                                        << "); kept the file as it is and opened the box in memory";
        box->openInMemory();
    } catch (const std::exception &error) {
        // An unreadable file must not keep the application from starting: keep it for
        // inspection under another name and start this box afresh.
        box->close();
        const QString aside =
            path + u".unreadable-"_s + QDateTime::currentDateTime().toString(u"yyyyMMdd'T'HHmmss"_s);
        QFile::rename(path, aside);
        // The journal takes the matching new name because SQLite looks for it under the database's
        // name plus -wal; left behind, it would sit next to the fresh file as if it belonged to
        // it.
        if (QFile::exists(path + u"-wal"_s))
            QFile::rename(path + u"-wal"_s, aside + u"-wal"_s);
        QFile::remove(path + u"-shm"_s);
        qCCritical(lcTavirel).noquote() << "store: box" << name << "could not be read (" << error.what()
                                        << "); moved it to" << aside << "and started it empty";
        // One fresh attempt: a second failure, of either kind, ends in memory and sets no further
        // file aside.
        box.reset(new Box(name, path));
        try {
            box->open(version, migrate);
        } catch (const std::exception &again) {
            box->close();
            qCCritical(lcTavirel).noquote()
                << "store: box" << name << "cannot be opened (" << again.what() << "); opened it in memory";
            box->openInMemory();
        }
    }
    return m_boxes.emplace(name, std::move(box)).first->second.get();
}

bool LocalStore::writable() const
{
    // True as well while no box is open; one box in memory is enough to make it false.
    return std::all_of(m_boxes.begin(), m_boxes.end(),
                       [](const auto &entry) { return entry.second->writable(); });
}

void LocalStore::reset()
{
    // Destroying the boxes closes their connections and leaves pointers from openBox() dangling.
    // The adapters and the directory go too, so init() has to run again before openBox(), and
    // registerAdapter() before records can be read.
    m_boxes.clear();
    m_adapters.clear();
    m_directory.clear();
}
