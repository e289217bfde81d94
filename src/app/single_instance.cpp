#include "app/single_instance.h"

#include "services/logging.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

constexpr QFile::Permissions kOwnerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
constexpr QFile::Permissions kOthers = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                       QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
// A client that connects and says nothing is dropped after this long.
constexpr int kServeTimeoutMs = 5000;
// serve() sends this and handOver() compares the whole of it, newline included, since it waits for
// a complete line.
const QByteArray kAnswer = "ok\n";

} // namespace

SingleInstance::SingleInstance(QObject *parent) : QObject(parent) {}

SingleInstance::~SingleInstance()
{
    // Close while the lock is still held: m_lock goes with the members, before QObject deletes the
    // child server, and by then a new instance could be listening at the same path.
    if (m_server)
        m_server->close(); // removes the socket file
}

QString SingleInstance::folder()
{
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtime.isEmpty())
        return {};
    QString path = runtime + u"/tavirel"_s;
    QFileInfo info(path);
    if (info.isSymLink())
        return {};
    if (!info.exists()) {
        if (!QDir().mkdir(path, kOwnerOnly))
            return {};
        // QFileInfo caches what it read, so without this the checks below would still see a
        // missing folder.
        info.refresh();
    }
    if (!info.isDir() || info.isSymLink() || info.ownerId() != ::getuid())
        return {};
    if ((info.permissions() & kOthers) && !QFile::setPermissions(path, kOwnerOnly))
        return {};
    return path;
}

QString SingleInstance::socketPath()
{
    const QString dir = folder();
    return dir.isEmpty() ? QString() : dir + u"/instance.socket"_s;
}

SingleInstance::Role SingleInstance::start(const QString &message, int timeoutMs)
{
    const QString dir = folder();
    if (dir.isEmpty()) {
        qCWarning(lcTavirel) << "no private runtime folder: later starts cannot hand over";
        return Role::Alone;
    }
    const QString socket = dir + u"/instance.socket"_s;
    m_lock = std::make_unique<QLockFile>(dir + u"/instance.lock"_s);
    // Never stale by age; a lock whose process has gone is taken over.
    m_lock->setStaleLockTime(0);
    if (m_lock->tryLock(0)) {
        if (listen(socket))
            return Role::Primary;
        m_lock.reset(); // later starts run on their own too, rather than wait on us
        return Role::Alone;
    }
    const QLockFile::LockError error = m_lock->error();
    // A lock that names no living process is nobody's: one that was never finished, or one whose
    // process has gone and that could not be replaced (a full disk lets nothing be written).
    qint64 pid = 0;
    QString host;
    QString application;
    const bool held = m_lock->getLockInfo(&pid, &host, &application) && pid > 0 &&
                      (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
    m_lock.reset();
    if (error != QLockFile::LockFailedError || !held)
        return Role::Alone;
    return handOver(socket, message, timeoutMs);
}

bool SingleInstance::listen(const QString &path)
{
    // Whatever socket is there was left by an instance that is gone: the lock is ours.
    QLocalServer::removeServer(path);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(path)) {
        qCWarning(lcTavirel) << "cannot listen for later starts:" << m_server->errorString();
        delete m_server;
        m_server = nullptr;
        return false;
    }
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = m_server->nextPendingConnection())
            serve(socket);
    });
    return true;
}

void SingleInstance::serve(QLocalSocket *socket)
{
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    QTimer::singleShot(kServeTimeoutMs, socket, [socket] { socket->abort(); });
    auto read = [this, socket] {
        if (socket->property("answered").toBool())
            return;
        QByteArray line;
        if (socket->canReadLine()) {
            // Room for the longest cut line and its newline: 2048 + 1 + 1 = 2050 bytes.
            line = socket->readLine(kMaxMessageBytes + 2);
            if (line.endsWith('\n'))
                line.chop(1);
        } else if (socket->bytesAvailable() > kMaxMessageBytes) {
            // No newline yet, but already over the limit: 2049 bytes are enough to show that, so
            // the rest is not awaited.
            line = socket->read(kMaxMessageBytes + 1);
        } else {
            return; // the rest of the line is still on its way
        }
        // Further readyRead signals may follow; the mark keeps them from answering and emitting a
        // second time.
        socket->setProperty("answered", true);
        socket->write(kAnswer);
        // Closes only after the queued answer is written, whereas abort() would drop it.
        socket->disconnectFromServer();
        emit messageReceived(QString::fromUtf8(line.left(kMaxMessageBytes + 1)));
    };
    connect(socket, &QLocalSocket::readyRead, this, read);
    // Data may have arrived before readyRead was connected, and no signal would announce it again.
    read();
}

SingleInstance::Role SingleInstance::handOver(const QString &path, const QString &message, int timeoutMs)
{
    // One deadline covers connecting, writing and waiting for the answer, so the steps share
    // timeoutMs rather than each getting it anew.
    const QDeadlineTimer deadline(timeoutMs);
    QLocalSocket socket;
    // The running instance may have taken the lock a moment ago and not be listening yet.
    for (;;) {
        socket.connectToServer(path);
        if (socket.waitForConnected(int(std::max<qint64>(deadline.remainingTime(), 0))))
            break;
        if (deadline.hasExpired())
            return Role::Unresponsive;
        // Connecting to a missing socket fails at once; the pause keeps the retries from spinning.
        QThread::msleep(50);
    }
    QByteArray line = message.toUtf8();
    if (line.size() > kMaxMessageBytes)
        line.truncate(kMaxMessageBytes + 1);
    // One line: a line break inside the message cannot start another one.
    line.replace('\n', ' ').replace('\r', ' ');
    socket.write(line + '\n');
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(int(std::max<qint64>(deadline.remainingTime(), 0))))
            return Role::Unresponsive;
    }
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(int(std::max<qint64>(deadline.remainingTime(), 0))))
            return Role::Unresponsive;
    }
    return socket.readLine(16) == kAnswer ? Role::HandedOver : Role::Unresponsive;
}
