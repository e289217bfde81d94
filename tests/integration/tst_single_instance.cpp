// Two starts of the application meet over the real local socket: this test's process is one, a
// copy of this executable started with "--start" is the other.
#include "app/single_instance.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <cstdio>
#include <cstring>

using namespace Qt::StringLiterals;
using Role = SingleInstance::Role;

namespace {

// The other process: "--start MESSAGE" starts as the application does and exits with the role;
// "--start-and-stay" becomes the instance, says "ready" and runs until it is killed.
int runOtherStart(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    SingleInstance instance;
    if (std::strcmp(argv[1], "--start-and-stay") == 0) {
        if (instance.start({}) != Role::Primary)
            return 100;
        std::printf("ready\n");
        std::fflush(stdout);
        return app.exec();
    }
    return int(instance.start(argc > 2 ? QString::fromUtf8(argv[2]) : QString(), 3000));
}

constexpr QFile::Permissions kOwnerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;

} // namespace

class TestSingleInstance : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_runtime;

    // A later start of the application with `arguments`; returns the role it ended with while
    // this process keeps serving.
    int laterStart(const QStringList &arguments)
    {
        QProcess process;
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(QCoreApplication::applicationFilePath(), QStringList{u"--start"_s} + arguments);
        if (!process.waitForStarted())
            return -1;
        if (!QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, 10000))
            return -2;
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -3;
    }

    // An instance in another process; killed (or stopped) by the test.
    bool startStayingInstance(QProcess &process)
    {
        process.start(QCoreApplication::applicationFilePath(), {u"--start-and-stay"_s});
        return process.waitForStarted() && process.waitForReadyRead(10000) &&
               process.readAllStandardOutput().startsWith("ready");
    }

private slots:
    void init()
    {
        // Each case has a runtime folder of its own; the other process inherits it.
        m_runtime = std::make_unique<QTemporaryDir>();
        QVERIFY(m_runtime->isValid());
        QVERIFY(QFile::setPermissions(m_runtime->path(), kOwnerOnly));
        qputenv("XDG_RUNTIME_DIR", m_runtime->path().toUtf8());
    }

    void handsOverToTheRunningInstance_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("received");
        QTest::newRow("link") << QStringList{u"tavirel://leaderboard"_s} << u"tavirel://leaderboard"_s;
        QTest::newRow("nothing") << QStringList{} << QString();
        QTest::newRow("persian") << QStringList{u"tavirel://product/الف"_s} << u"tavirel://product/الف"_s;
        QTest::newRow("line breaks stay in one line")
            << QStringList{u"tavirel://a\nb\rc"_s} << u"tavirel://a b c"_s;
        QTest::newRow("too long is cut one byte past the limit")
            << QStringList{QString(5000, u'a')} << QString(SingleInstance::kMaxMessageBytes + 1, u'a');
    }

    void handsOverToTheRunningInstance()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, received);
        SingleInstance instance;
        QCOMPARE(instance.start({}), Role::Primary);
        QSignalSpy messages(&instance, &SingleInstance::messageReceived);
        QCOMPARE(laterStart(arguments), int(Role::HandedOver));
        QTRY_COMPARE(messages.size(), 1);
        QCOMPARE(messages.first().first().toString(), received);
    }

    // The folder is private to the user; the socket is inside it.
    void channelIsPrivate()
    {
        SingleInstance instance;
        QCOMPARE(instance.start({}), Role::Primary);
        const QFileInfo folder(SingleInstance::folder());
        QCOMPARE(folder.absoluteFilePath(), QDir(m_runtime->path()).filePath(u"tavirel"_s));
        QCOMPARE(folder.permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser), kOwnerOnly);
        QVERIFY(QFileInfo(SingleInstance::socketPath()).absolutePath() == folder.absoluteFilePath());
        QVERIFY(QFileInfo::exists(SingleInstance::socketPath()));
    }

    void openFolderIsClosed()
    {
        const QString path = m_runtime->filePath(u"tavirel"_s);
        QVERIFY(QDir().mkdir(path, kOwnerOnly | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                       QFile::ExeOther | QFile::WriteOther));
        QCOMPARE(SingleInstance::folder(), path);
        QCOMPARE(QFileInfo(path).permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
                 kOwnerOnly);
    }

    // A folder that leads elsewhere is not trusted: the application runs without hand-over.
    void linkedFolderIsRefused()
    {
        QTemporaryDir elsewhere;
        QVERIFY(QFile::link(elsewhere.path(), m_runtime->filePath(u"tavirel"_s)));
        QVERIFY(SingleInstance::folder().isEmpty());
        SingleInstance instance;
        QCOMPARE(instance.start({}), Role::Alone);
        QVERIFY(QDir(elsewhere.path()).isEmpty());
    }

    // An instance that was killed leaves its lock and socket behind; the next start replaces them
    // and later starts reach it.
    void staleSocketIsReplaced()
    {
        QProcess crashed;
        QVERIFY(startStayingInstance(crashed));
        const QString socket = SingleInstance::socketPath();
        QVERIFY(QFileInfo::exists(socket));
        ::kill(pid_t(crashed.processId()), SIGKILL);
        QVERIFY(crashed.waitForFinished());
        QVERIFY(QFileInfo::exists(socket));

        SingleInstance instance;
        QCOMPARE(instance.start(u"tavirel://dashboard"_s), Role::Primary);
        QSignalSpy messages(&instance, &SingleInstance::messageReceived);
        QCOMPARE(laterStart({u"tavirel://shop"_s}), int(Role::HandedOver));
        QTRY_COMPARE(messages.size(), 1);
        QCOMPARE(messages.first().first().toString(), u"tavirel://shop"_s);
    }

    // An instance that holds the lock but does not answer: the later start gives up.
    void stoppedInstanceDoesNotHoldUpForever()
    {
        QProcess stopped;
        QVERIFY(startStayingInstance(stopped));
        ::kill(pid_t(stopped.processId()), SIGSTOP);
        SingleInstance instance;
        const Role role = instance.start(u"tavirel://dashboard"_s, 500);
        ::kill(pid_t(stopped.processId()), SIGKILL);
        ::kill(pid_t(stopped.processId()), SIGCONT);
        QVERIFY(stopped.waitForFinished());
        QCOMPARE(role, Role::Unresponsive);
    }

    // Messages from a client that does not follow the protocol: an endless line is cut at the
    // limit and the connection closed; several clients are served one line each.
    void rawClients()
    {
        SingleInstance instance;
        QCOMPARE(instance.start({}), Role::Primary);
        QSignalSpy messages(&instance, &SingleInstance::messageReceived);

        QLocalSocket flood;
        flood.connectToServer(SingleInstance::socketPath());
        QVERIFY(flood.waitForConnected());
        flood.write(QByteArray(64 * 1024, 'x'));
        QTRY_COMPARE(messages.size(), 1);
        QCOMPARE(messages.takeFirst().first().toString().size(), SingleInstance::kMaxMessageBytes + 1);
        QTRY_COMPARE(flood.state(), QLocalSocket::UnconnectedState);

        QLocalSocket first;
        QLocalSocket second;
        first.connectToServer(SingleInstance::socketPath());
        second.connectToServer(SingleInstance::socketPath());
        QVERIFY(first.waitForConnected() && second.waitForConnected());
        second.write("tavirel://shop\ntavirel://ignored\n");
        first.write("tavirel://dash");
        QTest::qWait(50);
        first.write("board\n");
        QTRY_COMPARE(messages.size(), 2);
        QStringList got{messages.at(0).first().toString(), messages.at(1).first().toString()};
        got.sort();
        QCOMPARE(got, (QStringList{u"tavirel://dashboard"_s, u"tavirel://shop"_s}));
        QTRY_VERIFY(first.canReadLine());
        QCOMPARE(first.readLine(), QByteArray("ok\n"));
    }
};

int main(int argc, char *argv[])
{
    if (argc > 1 && std::strncmp(argv[1], "--start", 7) == 0)
        return runOtherStart(argc, argv);
    QCoreApplication app(argc, argv);
    TestSingleInstance test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_single_instance.moc"
