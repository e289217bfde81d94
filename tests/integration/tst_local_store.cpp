/*
 * Tests the persistent settings store at two levels: through the database_service functions, and
 * directly through boxes and the binary reader and writer. The cases cover defaults, survival
 * across a reopen, the exact bytes of a record, damaged or incomplete input, and migration between
 * box versions. The data directory is found through XDG_DATA_HOME, which initTestCase() points at
 * a temporary directory before anything is opened. The store is shared by the whole process, so
 * init() closes it, deletes the directory and opens it again, and each test starts with an empty
 * box.
 */
#include "modules/account/user_adapters.h"
#include "services/app_exception.h"
#include "services/database_service.h"
#include "services/local_store.h"
#include "test_util.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
namespace db = database_service;

class TestLocalStore : public QObject
{
    Q_OBJECT

private:
    // Lives as long as the test object, so the data directory stays in place across the many
    // closes and reopens.
    QTemporaryDir m_home;

    QString dataDir() const { return db::dataDirectory(); }
    void open() { await(db::checkDatabaseExists()); }
    // Closing first makes later reads come from the file, so a value that was held only in memory
    // would be lost here.
    void reopen()
    {
        db::closeDatabase();
        open();
    }

    // Fills the optional parts of a user as well. The two algorithms differ on purpose, one with
    // three values and one with five, so a mix-up between them would show. The settings also
    // differ from the defaults, so that isDarkMode() and getAlgorithmType() have something to
    // report.
    static User fullUser()
    {
        User user{u"سارا"_s,
                  u"احمدی"_s,
                  u"09121234567"_s,
                  Settings::defaults(),
                  u"sara@example.com"_s,
                  u"0012345678"_s,
                  u"https://example.com/a.png"_s};
        user.settings->themeMode = u"dark"_s;
        user.settings->algorithm = Algorithm{3, 24, 72, std::nullopt, std::nullopt};
        user.settings->planAlgorithm = Algorithm{5, 48, 96, 216, 336};
        user.settings->plan = true;
        user.settings->userMode = u"plan"_s;
        user.settings->lineHeight = 2.0;
        return user;
    }

    // Encodes a record the way the store does and returns the bytes.
    static QByteArray encoded(const QVariant &value)
    {
        BinaryWriter writer;
        writer.write(value);
        return writer.bytes();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        // Must come before the first init(), which already opens the database; otherwise the tests
        // would work on the user's real data directory.
        qputenv("XDG_DATA_HOME", m_home.path().toUtf8());
    }

    void init()
    {
        // The box has to be closed before its files are deleted, or the store would keep using a
        // file that is no longer in the directory.
        db::closeDatabase();
        QDir(dataDir()).removeRecursively();
        open();
    }

    // Nothing has been written yet, so each getter must supply its own default. The timer, the
    // algorithm and the others are part of what a new user sees.
    void defaultsOnEmptyStore()
    {
        QCOMPARE(db::getUserToken(), QString());
        QCOMPARE(db::getLocaleUser(), User::initial());
        QCOMPARE(db::getUserSettings(), Settings::defaults());
        QCOMPARE(db::isDarkMode(), false);
        QCOMPARE(db::getTestTimer(), 60000);
        QCOMPARE(db::getTestRandom(), false);
        QCOMPARE(db::getAlgorithmType(), u"leitner"_s);
        QCOMPARE(db::getAlgorithm(), (Algorithm{5, 48, 96, 216, 336}));
        QCOMPARE(db::getAppOpenCount(), 0);
    }

    void gettersFallBackWhileClosed()
    {
        db::setUserToken(u"t"_s);
        // While closed, the getter returns its default rather than the last value or an error.
        db::closeDatabase();
        QCOMPARE(db::getUserToken(), QString());
        db::setUserToken(u"ignored"_s); // a writer does nothing while closed
        db::addAppOpenCount();
        QCOMPARE(db::getAppOpenCount(), 0);
        open();
        // Still "t": the write made while closed was dropped, not queued for the next open.
        QCOMPARE(db::getUserToken(), u"t"_s);
    }

    void valuesSurviveReopenAndFileIsOwnerOnly()
    {
        const User user = fullUser();
        db::setUserToken(u"secret-token"_s);
        db::putLocaleUser(user);
        db::addAppOpenCount();
        db::addAppOpenCount();
        // Visible at once, before any reopen.
        QCOMPARE(db::getUserToken(), u"secret-token"_s);
        QCOMPARE(db::getAppOpenCount(), 2);
        QVERIFY(db::isDarkMode());
        // Follows from the stored settings: the values 3, 24, 72 give "custom", while the default
        // set 5, 48, 96, 216, 336 gives "leitner".
        QCOMPARE(db::getAlgorithmType(), u"custom"_s);
        QCOMPARE(db::getAlgorithm(), (Algorithm{3, 24, 72, std::nullopt, std::nullopt}));

        // The checks above may be answered from memory. Only these after the reopen prove that the
        // values reached the file.
        reopen();
        QCOMPARE(db::getLocaleUser(), user);
        QCOMPARE(db::getUserToken(), u"secret-token"_s);
        QCOMPARE(db::getAppOpenCount(), 2);

        const QString file = dataDir() + u"/bApp10.sqlite"_s;
        QVERIFY(QFile::exists(file));
        const QFileDevice::Permissions permissions = QFile::permissions(file);
        QVERIFY(permissions.testFlags(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        // The two low hex digits are the rights of group and others, so the mask picks out exactly
        // what must be zero.
        QCOMPARE(int(permissions & 0x00FF), 0); // nothing for group or others
    }

    void removeUserDataEmptiesTheBox()
    {
        db::setUserToken(u"t"_s);
        db::putLocaleUser(fullUser());
        db::addAppOpenCount();
        await(db::removeUserData());
        QCOMPARE(db::getUserToken(), QString());
        QCOMPARE(db::getLocaleUser(), User::initial());
        QCOMPARE(db::getAppOpenCount(), 0);
        // Shows that the removal was written to the file as well and the token does not come back.
        reopen();
        QCOMPARE(db::getUserToken(), QString());
    }

    // The layout is part of the file format: count byte, then (field number, tagged value).
    void recordByteLayout()
    {
        const QByteArray bytes =
            encoded(QVariant::fromValue(Algorithm{4, 1, std::nullopt, std::nullopt, std::nullopt}));
        // The first 05 opens a record and 10 is type id 16. Each field is its number followed by a
        // tagged value: the integer 4 is tag 02 and eight bytes, lowest first, and an absent value
        // is the single byte 00. Changing any of this makes files already written unreadable.
        const QByteArray expected = QByteArray::fromHex("05"
                                                        "10" // record tag, type id 16
                                                        "05" // five fields
                                                        "00"
                                                        "020400000000000000"
                                                        "01"
                                                        "020100000000000000"
                                                        "02"
                                                        "00"
                                                        "03"
                                                        "00"
                                                        "04"
                                                        "00");
        // Compared as hex text so that a mismatch prints legibly.
        QCOMPARE(bytes.toHex(), expected.toHex());
    }

    void fewerFieldsReadAsAbsent()
    {
        // A settings record from an older writer: only themeMode and fontSize.
        const QByteArray older = QByteArray::fromHex("0501"
                                                     "02"
                                                     "00"
                                                     "0404000000"
                                                     "6461726b"
                                                     "01"
                                                     "021000000000000000");
        // The record announces two fields: number 0 is a string, tag 04 with a four-byte length
        // and then "dark", and number 1 is the integer 16. The reader must go by this count and
        // not by the number of fields it knows.
        BinaryReader reader(older);
        const Settings settings = reader.read().value<Settings>();
        QCOMPARE(settings.themeMode, std::optional<QString>(u"dark"_s));
        QCOMPARE(settings.fontSize, std::optional<int>(16));
        // Fields that were not in the record stay empty here; the reader does not fill in
        // defaults.
        QVERIFY(!settings.testTimer && !settings.algorithm && !settings.random && !settings.planAlgorithm);
    }

    void cutRecordFails()
    {
        QByteArray bytes = encoded(QVariant::fromValue(fullUser()));
        bytes.chop(5);
        BinaryReader reader(bytes);
        // Written as try and catch because the message is checked too, not only the type. QFAIL
        // stops a read that succeeds from passing unnoticed.
        try {
            reader.read();
            QFAIL("a cut record must not read");
        } catch (const RangeError &error) {
            QCOMPARE(QString::fromUtf8(error.what()), u"Not enough bytes available."_s);
        }
    }

    // A stored value nested far deeper than any record (settings within settings, 200 000 levels)
    // is refused like a cut one, instead of reading itself into a stack overflow.
    void deeplyNestedRecordFails()
    {
        // Each group of four bytes opens a record of type 1 with one field, number 7, whose value
        // is the next record. Repeated 200,000 times this makes 800,000 bytes.
        QByteArray bytes = QByteArray::fromHex("05010107").repeated(200'000);
        // A null value closes the innermost field, so the input is complete and the depth is the
        // only reason to refuse it.
        bytes += '\0';
        BinaryReader reader(bytes);
        QVERIFY_THROWS_EXCEPTION(RangeError, reader.read());
    }

    void missingRequiredFieldsFailWithTypeError_data()
    {
        // The rows have all the bytes they announce, so the error must come from checking the
        // fields, a TypeError, and not from running out of input, which would be a RangeError.
        QTest::addColumn<QByteArray>("bytes");
        // User (type 0) with only fields 0 and 1.
        QTest::newRow("user without username") << QByteArray::fromHex("0500"
                                                                      "02"
                                                                      "000400000000"
                                                                      "010400000000");
        // Algorithm (type 16) with no groups.
        QTest::newRow("algorithm without groups") << QByteArray::fromHex("0510"
                                                                         "01"
                                                                         "01020100000000000000");
        // User whose name is an integer.
        QTest::newRow("user name of wrong type") << QByteArray::fromHex("0500"
                                                                        "03"
                                                                        "00020100000000000000"
                                                                        "010400000000"
                                                                        "020400000000");
    }
    void missingRequiredFieldsFailWithTypeError()
    {
        QFETCH(QByteArray, bytes);
        BinaryReader reader(bytes);
        QVERIFY_THROWS_EXCEPTION(TypeError, reader.read());
    }

    void nonUserUnderUserKeyIsTypeError()
    {
        // Writes to the box directly, since putLocaleUser() accepts only a User.
        LocalStore::instance().openBox(db::kAppBox)->put(db::kUserKey, u"not a user"_s);
        // A value of the wrong type is reported, unlike a missing one, for which getLocaleUser()
        // returns User::initial().
        QVERIFY_THROWS_EXCEPTION(TypeError, db::getLocaleUser());
    }

    void unreadableBoxIsMovedAside_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("not a database") << QByteArray("this is no database file, only text\n").repeated(200);
        QTest::newRow("truncated database") << QByteArray(); // filled in the test from a real file
    }
    void unreadableBoxIsMovedAside()
    {
        QFETCH(QByteArray, content);
        // Makes sure that a real database with content exists, which the truncated case then cuts.
        db::setUserToken(u"t"_s);
        db::closeDatabase();
        const QString file = dataDir() + u"/bApp10.sqlite"_s;
        // An empty column selects the truncated case: the first 1000 bytes of the real file, which
        // keep the SQLite signature but lose what follows. A check of the signature alone would
        // accept it.
        if (content.isEmpty()) {
            QFile original(file);
            QVERIFY(original.open(QIODevice::ReadOnly));
            content = original.readAll().left(1000);
            QVERIFY(content.startsWith("SQLite format 3"));
        }
        // The write-ahead log and its index belong to the old database. If they stayed, SQLite
        // could apply them to the damaged file and blur the case.
        QFile::remove(file + u"-wal"_s);
        QFile::remove(file + u"-shm"_s);
        QFile damaged(file);
        QVERIFY(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
        damaged.write(content);
        damaged.close();

        open(); // must not throw
        QCOMPARE(db::getUserToken(), QString());
        db::setUserToken(u"fresh"_s);
        // A second round through the file proves that the replacement box is a working one and not
        // just an empty view.
        reopen();
        QCOMPARE(db::getUserToken(), u"fresh"_s);
        const QStringList aside = QDir(dataDir()).entryList({u"bApp10.sqlite.unreadable-*"_s});
        // Exactly one: the damaged file was set aside at the first open, and the reopen had no
        // reason to repeat it.
        QCOMPARE(aside.size(), 1);
        QFile kept(dataDir() + u'/' + aside.first());
        QVERIFY(kept.open(QIODevice::ReadOnly));
        // The unreadable file is kept byte for byte, so its content is not lost to the user.
        QCOMPARE(kept.readAll(), content);
    }

    // A box records the layout version of its values; a newer build migrates an older file once.
    void boxesMigrateOnceToTheirVersion()
    {
        QList<int> migratedFrom;
        // Multiplying makes each run visible: the value 1 becomes 10 after one migration and would
        // be 100 after a second.
        const LocalStore::Migration tenfold = [&](Box &box, int from) {
            migratedFrom << from;
            box.put(u"a"_s, box.get(u"a"_s).toLongLong() * 10);
        };
        // Reopens first, so that the version is read from the file each time and not from a box
        // that is already open.
        auto openNotes = [&](int version) {
            reopen();
            return LocalStore::instance().openBox(u"notes"_s, version, tenfold);
        };

        Box *notes = openNotes(2); // a new file starts at the version asked for
        QCOMPARE(notes->version(), 2);
        notes->put(u"a"_s, 1);
        QVERIFY(migratedFrom.isEmpty());

        // One step from 2 to 3: the callback receives the old version, 2, and the box reports the
        // new one afterwards.
        notes = openNotes(3);
        QCOMPARE(migratedFrom, QList<int>{2});
        QCOMPARE(notes->version(), 3);
        QCOMPARE(notes->get(u"a"_s).toLongLong(), 10);

        notes = openNotes(3); // already migrated, and the migration's writes were kept
        notes = openNotes(1); // an older build leaves a newer file as it is
        QCOMPARE(migratedFrom, QList<int>{2});
        QCOMPARE(notes->version(), 3);
        QCOMPARE(notes->get(u"a"_s).toLongLong(), 10);
    }

    void unversionedAndUnmigratableBoxes()
    {
        // The main box was written before versions were recorded: it counts as version 1.
        db::setUserToken(u"t"_s);
        db::closeDatabase();
        {
            // The inner block ends the life of this connection object before removeDatabase(),
            // because Qt requires that no copy is still in use at that point.
            QSqlDatabase raw = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"raw"_s);
            raw.setDatabaseName(dataDir() + u"/bApp10.sqlite"_s);
            QVERIFY(raw.open());
            // SQLite reports 0 for a file whose user_version was never set, so this recreates a
            // box from before versions were recorded.
            QVERIFY(QSqlQuery(raw).exec(u"PRAGMA user_version = 0"_s));
            raw.close();
        }
        QSqlDatabase::removeDatabase(u"raw"_s);
        open();
        QList<int> migratedFrom;
        // Brings the store back up without the main box, so that the test can open the same file
        // with a version and a migration of its own.
        LocalStore::instance().reset();
        LocalStore::instance().init(dataDir());
        Box *box =
            LocalStore::instance().openBox(u"bApp10"_s, 2, [&](Box &, int from) { migratedFrom << from; });
        // The callback gets 1 rather than the 0 in the file, and the token below shows that
        // existing values were kept.
        QCOMPARE(migratedFrom, QList<int>{1});
        QCOMPARE(box->get(db::kTokenKey).toString(), u"t"_s);

        // A migration that fails leaves nothing half done: the file is kept aside, the box
        // starts empty at the new version.
        LocalStore::instance().reset();
        LocalStore::instance().init(dataDir());
        // Writes first and throws afterwards, so that a migration without rollback would leave
        // "half" behind.
        box = LocalStore::instance().openBox(u"bApp10"_s, 3, [](Box &box, int) {
            box.put(db::kTokenKey, u"half"_s);
            throw TypeError(u"cannot migrate"_s);
        });
        // Neither "half" nor the earlier "t" is in the new box. The error does not reach the
        // caller either, because openBox() still returns a box at version 3.
        QVERIFY(box->keys().isEmpty());
        QCOMPARE(box->version(), 3);
        QCOMPARE(QDir(dataDir()).entryList({u"bApp10.sqlite.unreadable-*"_s}).size(), 1);
    }

    void uncreatableDirectoryStopsStartUp()
    {
        db::closeDatabase();
        // A regular file where a directory is expected makes creating the data directory
        // impossible, whatever rights the test runs with.
        QFile blocker(m_home.path() + u"/blocked"_s);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        qputenv("XDG_DATA_HOME", (m_home.path() + u"/blocked"_s).toUtf8()); // a file, not a directory
        // Here start-up must fail loudly, in contrast to an unreadable box, which is replaced:
        // without a directory there is nowhere to put a new one.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, open());
        // The variable holds for the whole process, so it is put back for whatever opens the store
        // next.
        qputenv("XDG_DATA_HOME", m_home.path().toUtf8());
    }
};

QTEST_GUILESS_MAIN(TestLocalStore)
#include "tst_local_store.moc"
