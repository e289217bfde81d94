/*
 * Plays audio by running mpv as a child process and talking to it in lines of JSON over a local
 * socket. The constructor starts the process and polls until its socket accepts a connection;
 * commands made before that wait in m_pending and go out in order. Replies and events come back
 * through readLines() to handle(), which turns them into the back-end signals. m_loaded and
 * m_ended follow mpv's current file and decide whether a seek waits, whether a resume reloads, and
 * which property changes are passed on. m_closing separates an end we asked for from a lost
 * player.
 */
#include "modules/player/mpv_backend.h"

#include "services/logging.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cmath>
#include <stdexcept>

#ifdef Q_OS_LINUX
#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace {
// These ids go out with observe_property and come back in each property-change event, where
// handle() tells the properties apart by them.
constexpr int kObserveDuration = 1;
constexpr int kObservePosition = 2;
constexpr int kObservePause = 3;
constexpr int kConnectInterval = 50;
constexpr int kConnectTries = 200; // ten seconds

// A private folder for the socket: under the user's runtime folder when there is one.
std::unique_ptr<QTemporaryDir> makePrivateDir()
{
    QString base = QDir::tempPath();
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        base = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    auto dir = std::make_unique<QTemporaryDir>(base + u"/tavirel-mpv-XXXXXX"_s);
    if (!dir->isValid())
        return nullptr;
    // Only the owner may enter the folder, so other accounts cannot reach the control socket that
    // mpv creates inside it.
    QFile::setPermissions(dir->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return dir;
}
} // namespace

MpvBackend::MpvBackend(QObject *parent) : AudioBackend(parent)
{
    m_connectTimer.setInterval(kConnectInterval);
    connect(&m_connectTimer, &QTimer::timeout, this, &MpvBackend::tryConnect);
    connect(&m_socket, &QLocalSocket::connected, this, [this] {
        m_connectTimer.stop();
        // The queue is emptied before writing, and its lines keep the order they were made in: the
        // observers and the volume reach mpv before loadfile.
        const auto pending = std::exchange(m_pending, {});
        for (const QByteArray &line : pending)
            m_socket.write(line);
    });
    connect(&m_socket, &QLocalSocket::readyRead, this, &MpvBackend::readLines);
    connect(&m_process, &QProcess::finished, this, &MpvBackend::onFinished);
    // A process that never started emits no finished(), so onFinished() cannot report it. Other
    // process errors are left alone here.
    connect(&m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart && !m_closing)
            emit lost(u"mpv could not be started"_s);
    });
    start();
}

MpvBackend::~MpvBackend()
{
    stopProcess();
}

QString MpvBackend::executable()
{
    return QStandardPaths::findExecutable(u"mpv"_s);
}

void MpvBackend::start()
{
    const QString program = executable();
    m_dir = makePrivateDir();
    if (program.isEmpty() || !m_dir) {
        // start() runs inside the constructor, when nobody can have connected to lost() yet; the
        // zero timer delays the signal until the event loop runs.
        QTimer::singleShot(0, this, [this] { emit lost(u"mpv is not available"_s); });
        return;
    }
    m_socketPath = m_dir->filePath(u"ipc"_s);
    m_process.setProgram(program);
    // --access-references=no: a file that is a playlist (or another file naming other sources)
    // does not make mpv open what it names, be that a URL or a local file.
    m_process.setArguments({u"--no-config"_s, u"--ytdl=no"_s, u"--access-references=no"_s, u"--no-video"_s,
                            u"--idle=yes"_s, u"--no-terminal"_s, u"--input-ipc-server="_s + m_socketPath});
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.setStandardOutputFile(QProcess::nullDevice());
    m_process.setStandardInputFile(QProcess::nullDevice());
#ifdef Q_OS_LINUX
    // mpv goes with us, even when we are killed.
    const pid_t parent = getpid();
    // The modifier runs in the child between fork and exec. If the parent died before prctl took
    // effect, no signal would ever come, so a changed parent id ends the child at once.
    m_process.setChildProcessModifier([parent] {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent)
            ::_exit(1);
    });
#endif
    m_process.start();
    // mpv creates its socket some time after it starts, hence the polling instead of one
    // connection attempt.
    m_connectTimer.start();
}

void MpvBackend::tryConnect()
{
    // A connection still in progress is left to finish and does not count as a try; a failed one
    // returns to the unconnected state and the next tick tries again.
    if (m_socket.state() != QLocalSocket::UnconnectedState)
        return;
    if (++m_connectTries > kConnectTries) {
        m_connectTimer.stop();
        emit lost(u"mpv did not open its control socket"_s);
        return;
    }
    if (QFile::exists(m_socketPath))
        m_socket.connectToServer(m_socketPath);
}

void MpvBackend::send(const QJsonArray &command)
{
    const QByteArray line =
        QJsonDocument(QJsonObject{{u"command"_s, command}}).toJson(QJsonDocument::Compact) + '\n';
    if (m_socket.state() == QLocalSocket::ConnectedState)
        m_socket.write(line);
    else
        m_pending.append(line);
}

void MpvBackend::play(const QString &source, double volume)
{
    m_source = source;
    send({u"observe_property"_s, kObserveDuration, u"duration"_s});
    send({u"observe_property"_s, kObservePosition, u"time-pos"_s});
    send({u"observe_property"_s, kObservePause, u"pause"_s});
    setVolume(volume);
    load();
}

void MpvBackend::load()
{
    // Until file-loaded arrives, position and pause changes are ignored, since they may still
    // belong to the previous file. The pause property outlives a file in mpv, so it is cleared or
    // the new source would load paused.
    m_loaded = false;
    m_ended = false;
    send({u"set_property"_s, u"pause"_s, false});
    // loadfile takes the source as one argument; it is never parsed as an option.
    send({u"loadfile"_s, m_source, u"replace"_s});
}

void MpvBackend::pause()
{
    send({u"set_property"_s, u"pause"_s, true});
}

void MpvBackend::resume()
{
    if (m_ended && !m_source.isEmpty()) {
        // After its end mpv has let go of the file: load it again.
        load();
        return;
    }
    send({u"set_property"_s, u"pause"_s, false});
}

void MpvBackend::seek(qint64 milliseconds)
{
    // mpv can only seek in a loaded file. The position waits for the next file-loaded, also after
    // the end, when resume() loads the source again; a later seek replaces an earlier one.
    if (m_ended || !m_loaded) {
        m_pendingSeek = milliseconds;
        return;
    }
    send({u"seek"_s, double(milliseconds) / 1000.0, u"absolute"_s});
}

void MpvBackend::setVolume(double volume)
{
    // Maps 0 to 1 onto mpv's percent scale with one decimal: 0.333 becomes 33.3, and 1.7 is
    // clamped to 100.
    send({u"set_property"_s, u"volume"_s, std::round(std::clamp(volume, 0.0, 1.0) * 1000.0) / 10.0});
}

void MpvBackend::setRate(double rate)
{
    send({u"set_property"_s, u"speed"_s, rate});
}

void MpvBackend::setReleaseMode(ReleaseMode mode)
{
    m_mode = mode;
    // With "inf" mpv starts the file over by itself and sends no end-file, so completed() is not
    // emitted while looping. Release and Stop both send "no".
    send({u"set_property"_s, u"loop-file"_s, mode == ReleaseMode::Loop ? u"inf"_s : u"no"_s});
}

void MpvBackend::release()
{
    m_closing = true;
    stopProcess();
}

void MpvBackend::dispose()
{
    m_closing = true;
    stopProcess();
    emit stateChanged(BackendState::Disposed);
}

void MpvBackend::stopProcess()
{
    // Set before any waiting, because waitForFinished() can emit finished() and onFinished() would
    // then report a lost player.
    m_closing = true;
    m_connectTimer.stop();
    if (m_socket.state() == QLocalSocket::ConnectedState) {
        m_socket.write(
            QJsonDocument(QJsonObject{{u"command"_s, QJsonArray{u"quit"_s}}}).toJson(QJsonDocument::Compact) +
            '\n');
        // abort() below discards unsent data, so the quit command has to be flushed first.
        m_socket.flush();
    }
    m_socket.abort();
    if (m_process.state() != QProcess::NotRunning) {
        // This blocks the caller: 300 ms for mpv to quit by itself, then a kill and up to another
        // second.
        if (!m_process.waitForFinished(300)) {
            m_process.kill();
            m_process.waitForFinished(1000);
        }
    }
}

void MpvBackend::readLines()
{
    // A read may end in the middle of a message; the part after the last newline stays in m_buffer
    // until the rest arrives.
    m_buffer += m_socket.readAll();
    qsizetype end;
    while ((end = m_buffer.indexOf('\n')) >= 0) {
        const QByteArray line = m_buffer.left(end);
        m_buffer.remove(0, end + 1);
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(line, &error);
        if (error.error == QJsonParseError::NoError && document.isObject())
            handle(document.object());
    }
}

void MpvBackend::handle(const QJsonObject &message)
{
    // Replies to commands carry no event, so they match no branch. Times arrive in seconds and
    // leave in milliseconds: 1.5 becomes 1500. A property without a value fails the type check and
    // is skipped, and a slightly negative position is reported as 0.
    const QString event = message.value(u"event"_s).toString();
    if (event == u"property-change"_s) {
        const int id = message.value(u"id"_s).toInt();
        const QJsonValue data = message.value(u"data"_s);
        if (id == kObserveDuration && data.isDouble())
            emit durationChanged(std::llround(data.toDouble() * 1000.0));
        else if (id == kObservePosition && data.isDouble() && m_loaded)
            emit positionChanged(std::max<qint64>(0, std::llround(data.toDouble() * 1000.0)));
        else if (id == kObservePause && data.isBool() && m_loaded && !m_ended)
            emit stateChanged(data.toBool() ? BackendState::Paused : BackendState::Playing);
    } else if (event == u"file-loaded"_s) {
        m_loaded = true;
        m_ended = false;
        // A negative m_pendingSeek means that no seek is waiting; 0 is a real request for the
        // beginning.
        if (m_pendingSeek >= 0) {
            send({u"seek"_s, double(m_pendingSeek) / 1000.0, u"absolute"_s});
            m_pendingSeek = -1;
        }
        emit stateChanged(BackendState::Playing);
    } else if (event == u"end-file"_s) {
        const QString reason = message.value(u"reason"_s).toString();
        // Replacing a source also ends the old file, with reason "stop": m_ended stays false then,
        // and the new file's file-loaded sets m_loaded again.
        m_loaded = false;
        if (reason == u"eof"_s) {
            m_ended = true;
            emit completed();
        } else if (reason == u"error"_s) {
            // A failed source counts as ended too, so resume() loads it again instead of only
            // clearing the pause.
            m_ended = true;
            emit failed(message.value(u"file_error"_s).toString());
        }
        // "stop", "quit" and "redirect" are our own doing or mpv's; they end nothing.
    }
}

void MpvBackend::onFinished()
{
    if (m_closing)
        return;
    m_connectTimer.stop();
    emit lost(u"mpv exited"_s);
}
