#include "app/app_setup.h"
#include "modules/account/user.h"
#include "modules/account/user_bloc.h"
#include "services/api_client.h"
#include "services/database_service.h"
#include "services/local_store.h"
#include "test_util.h"
#include "ui/toasts.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>

#include <csignal>
#include <sys/resource.h>

Q_IMPORT_QML_PLUGIN(TavirelPlugin)

using namespace Qt::StringLiterals;
namespace db = database_service;

namespace {

// A write past a file-size limit of 0 fails as on a full disk (instead of ending the process).
void fillTheDisk()
{
    std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit;
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = 0;
    setrlimit(RLIMIT_FSIZE, &limit);
}

} // namespace

// The application's own executable starts and shows its first frame whatever it finds on disk: a
// damaged value in the store, a full disk, a download folder that cannot be made.
class TestStartUp : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_home;

    QString dataDir() const { return m_home.filePath(u"data/tavirel"_s); }

    // Writes a store as an earlier run left it: a signed-in user, or `userValue` under the user key.
    void prepareStore(const QVariant &userValue = {})
    {
        db::closeDatabase();
        await(db::checkDatabaseExists());
        db::setUserToken(u"t"_s);
        User user{u"سارا"_s, u"احمدی"_s, u"09121234567"_s, Settings::defaults(), {}, {}, {}};
        user.settings->themeMode = u"dark"_s;
        db::putLocaleUser(user);
        if (userValue.isValid())
            LocalStore::instance().openBox(db::kAppBox)->put(db::kUserKey, userValue);
        db::closeDatabase(); // checkpointed: the file holds everything
    }

    QByteArray storeFile() const
    {
        QFile file(dataDir() + u"/bApp10.sqlite"_s);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Starts the executable and waits for its first frame; true when it came and the app still runs.
    bool startsAndShowsAFrame(bool fullDisk)
    {
        QProcess app;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(u"DBUS_SESSION_BUS_ADDRESS"_s);
        env.insert(u"HOME"_s, m_home.path());
        env.insert(u"XDG_DATA_HOME"_s, m_home.filePath(u"data"_s));
        env.insert(u"XDG_CACHE_HOME"_s, m_home.filePath(u"cache"_s));
        env.insert(u"XDG_RUNTIME_DIR"_s, m_home.filePath(u"run"_s));
        env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        env.insert(u"TAVIREL_BENCH_FIRST_FRAME"_s, u"1"_s);
        app.setProcessEnvironment(env);
        if (fullDisk)
            app.setChildProcessModifier(fillTheDisk);
        app.start(QStringLiteral(TAVIREL_APP_BIN), {u"--api-base-url"_s, u"http://127.0.0.1:9/api/"_s});
        const auto stop = qScopeGuard([&] {
            app.kill();
            app.waitForFinished();
        });
        if (!app.waitForStarted())
            return false;
        QByteArray out;
        const bool shown = QTest::qWaitFor(
            [&] {
                out += app.readAllStandardOutput();
                return out.contains("first-frame") || app.state() == QProcess::NotRunning;
            },
            30000);
        if (!out.contains("first-frame"))
            qWarning().noquote() << "no frame; stderr:" << app.readAllStandardError();
        return shown && out.contains("first-frame") && app.state() == QProcess::Running;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        QCoreApplication::setApplicationName(u"tavirel"_s); // the store where the executable looks
        qputenv("XDG_DATA_HOME", m_home.filePath(u"data"_s).toUtf8());
        qputenv("XDG_CACHE_HOME", m_home.filePath(u"cache"_s).toUtf8());
        const QString runtime = m_home.filePath(u"run"_s);
        QVERIFY(QDir().mkpath(runtime));
        QFile::setPermissions(runtime,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", runtime.toUtf8());
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    }

    void init() { QDir(m_home.filePath(u"data"_s)).removeRecursively(); }

    // "cannot start: stored user: expected User, got QString" was every start's end.
    void damagedValueInTheStore()
    {
        prepareStore(QVariant(u"not a user"_s));
        QVERIFY(startsAndShowsAFrame(false));
        QVERIFY(QDir(dataDir()).entryList({u"*.unreadable-*"_s}).isEmpty());
    }

    // The download folder's place is taken by a file: downloads fail later, the start goes on.
    void downloadFolderCannotBeMade()
    {
        QDir(m_home.filePath(u"cache/tavirel/downloads"_s)).removeRecursively();
        QVERIFY(QDir().mkpath(m_home.filePath(u"cache/tavirel"_s)));
        QFile blocker(m_home.filePath(u"cache/tavirel/downloads"_s));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QVERIFY(startsAndShowsAFrame(false));
        QFile::remove(blocker.fileName());
    }

    // A full disk: the app starts, and the store it finds is kept byte for byte, never set aside.
    void fullDisk_data()
    {
        QTest::addColumn<bool>("existing");
        QTest::newRow("with a signed-in store") << true;
        QTest::newRow("first start") << false;
    }
    void fullDisk()
    {
        QFETCH(bool, existing);
        if (existing)
            prepareStore();
        const QByteArray before = storeFile();
        QVERIFY(startsAndShowsAFrame(true));
        QCOMPARE(storeFile(), before);
        QVERIFY(QDir(dataDir()).entryList({u"*.unreadable-*"_s}).isEmpty());
    }

    // And it says so: the window shows that nothing will be kept.
    void fullDiskIsSaid()
    {
        prepareStore();
        struct rlimit saved;
        getrlimit(RLIMIT_FSIZE, &saved);
        const auto ignored = std::signal(SIGXFSZ, SIG_IGN);
        fillTheDisk();
        const auto restore = qScopeGuard([&] {
            setrlimit(RLIMIT_FSIZE, &saved);
            std::signal(SIGXFSZ, ignored);
        });
        QQmlApplicationEngine engine;
        ApiClient::instance().setBaseUrl(QUrl(u"http://127.0.0.1:9/api/"_s));
        QVERIFY(startApp(*qGuiApp, engine));
        QVERIFY(!db::isStoreWritable());
        QCOMPARE(Toasts::instance().message(), kStoreUnwritable);
        // A preference changed now holds for this run, and the window says it was not kept.
        QTRY_VERIFY(!UserBloc::instance().loading());
        const int waiting = Toasts::instance().pending();
        UserBloc::instance().fontSizeUpdated(21);
        QCOMPARE(UserBloc::instance().fontSize(), 21);
        QTRY_COMPARE(Toasts::instance().pending(), waiting + 1);
    }
};

QTEST_MAIN(TestStartUp)
#include "tst_start_up.moc"
