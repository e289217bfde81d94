#include "services/database_service.h"
#include "services/local_store.h"
#include "services/token_keyring.h"
#include "test_util.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
namespace db = database_service;

// Where the token is kept. Run twice by CTest: on a private session bus with a Secret Service
// (Debian's gnome-keyring, started here with a keyring of its own) the token lives in the keyring
// and never in the store's files; without any bus it lives in the owner-only store.
class TestTokenKeyring : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_home;
    bool m_secretService = false;
    const QString m_origin = u"https://api.example.test:443"_s;

    void open()
    {
        await(db::checkDatabaseExists());
        await(db::tokenSettled());
    }
    void reopen()
    {
        db::closeDatabase();
        open();
    }
    QString inKeyring()
    {
        const token_keyring::ReadResult read = await(token_keyring::read(m_origin));
        return read.ok ? read.token : u"(no answer)"_s;
    }
    // Every byte the store keeps on disk: the box files with their journals.
    QByteArray storeBytes() const
    {
        QByteArray bytes;
        QDirIterator files(db::dataDirectory(), QDir::Files | QDir::Hidden);
        while (files.hasNext()) {
            QFile file(files.next());
            if (file.open(QIODevice::ReadOnly))
                bytes += file.readAll();
        }
        return bytes;
    }
    bool storeHoldsToken() const
    {
        return LocalStore::instance().openBox(db::kAppBox)->contains(db::kTokenKey);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        m_secretService = qEnvironmentVariableIntValue("TAVIREL_TEST_SECRET_SERVICE") == 1;
        qputenv("HOME", m_home.path().toUtf8());
        qputenv("XDG_DATA_HOME", m_home.filePath(u"data"_s).toUtf8());
        qputenv("XDG_CONFIG_HOME", m_home.filePath(u"config"_s).toUtf8());
        const QString runtime = m_home.filePath(u"run"_s);
        QVERIFY(QDir().mkpath(runtime));
        QVERIFY(QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                   QFileDevice::ExeOwner));
        qputenv("XDG_RUNTIME_DIR", runtime.toUtf8());
        db::setServiceOrigin(m_origin);

        if (!m_secretService) {
            qunsetenv("DBUS_SESSION_BUS_ADDRESS"); // no bus at all, and none to be started
            QVERIFY(!await(token_keyring::available()));
            return;
        }
        QVERIFY2(!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"), "run under dbus-run-session");
        QProcess daemon;
        daemon.start(u"gnome-keyring-daemon"_s, {u"--unlock"_s, u"--components=secrets"_s, u"--daemonize"_s});
        QVERIFY2(daemon.waitForStarted(), "gnome-keyring-daemon is missing: run ./dev setup");
        daemon.write("test-keyring-password");
        daemon.closeWriteChannel();
        QVERIFY(daemon.waitForFinished(20000));
        QCOMPARE(daemon.exitCode(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(await(token_keyring::available()), 10000);
    }

    void init()
    {
        open();
        await(db::removeUserData());
    }

    void cleanup() { db::closeDatabase(); }

    void tokenLivesWhereTheKeyringIs()
    {
        QCOMPARE(db::tokenInKeyring(), m_secretService);
        QVERIFY(db::setUserToken(u"secret-token-one"_s));
        QCOMPARE(db::getUserToken(), u"secret-token-one"_s); // at once, for the next request
        if (m_secretService) {
            QTRY_COMPARE(inKeyring(), u"secret-token-one"_s);
            QVERIFY(!storeHoldsToken());
        } else {
            QVERIFY(storeHoldsToken());
        }
        reopen();
        QCOMPARE(db::getUserToken(), u"secret-token-one"_s);
        QCOMPARE(db::tokenInKeyring(), m_secretService);
        // With a keyring the token never reaches the store's files, journals included.
        QCOMPARE(storeBytes().contains("secret-token-one"), !m_secretService);
        QVERIFY(!QDir(m_home.filePath(u"config"_s)).exists()); // no plain-text fallback of the library
    }

    // A token an earlier build kept in the store moves to the keyring on the first start with one.
    void storedTokenMovesToTheKeyring()
    {
        LocalStore::instance().openBox(db::kAppBox)->put(db::kTokenKey, u"secret-token-two"_s);
        reopen();
        QCOMPARE(db::getUserToken(), u"secret-token-two"_s);
        if (!m_secretService) {
            QVERIFY(storeHoldsToken());
            return;
        }
        QCOMPARE(inKeyring(), u"secret-token-two"_s);
        QVERIFY(!storeHoldsToken());
        reopen();
        QCOMPARE(db::getUserToken(), u"secret-token-two"_s);
        // Not even in the file's freed pages once its journal is folded in.
        QVERIFY(!storeBytes().contains("secret-token-two"));
    }

    void signOutRemovesItFromBoth()
    {
        QVERIFY(db::setUserToken(u"secret-token-three"_s));
        if (m_secretService) {
            QTRY_COMPARE(inKeyring(), u"secret-token-three"_s);
            // Also a copy the store still had (a start that found no keyring).
            LocalStore::instance().openBox(db::kAppBox)->put(db::kTokenKey, u"secret-token-three"_s);
        }
        QVERIFY(await(db::removeUserData()));
        QCOMPARE(db::getUserToken(), QString());
        QVERIFY(!storeHoldsToken());
        if (m_secretService)
            QCOMPARE(inKeyring(), QString());
        reopen();
        QCOMPARE(db::getUserToken(), QString());
    }
};

QTEST_GUILESS_MAIN(TestTokenKeyring)
#include "tst_token_keyring.moc"
