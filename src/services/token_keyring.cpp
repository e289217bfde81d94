/*
 * Stores, reads and deletes one keyring entry per origin through QtKeychain jobs, without blocking
 * the event loop. read(), write() and remove() each build a job and pass it to finish(), then turn
 * its error, or the lack of one after a timeout, into their own result. available() goes over
 * D-Bus instead, and both paths take their deadline from g_timeoutMs.
 */
#include "services/token_keyring.h"

#include "services/logging.h"

#include <QCoroSignal>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QFileInfo>

#include <chrono>
#include <qt6keychain/keychain.h>

using namespace Qt::StringLiterals;

namespace token_keyring {

namespace {

// Read when a step starts its wait, so a change does not reach a step already waiting.
int g_timeoutMs = kDefaultTimeoutMs;

const QString kService = u"tavirel"_s;

// A bus we may talk to without starting one: named in the environment, or the user's own socket.
bool sessionBusKnown()
{
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return true;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QFileInfo::exists(runtime + u"/bus"_s);
}

// Starts the job and waits for it up to the deadline; returns its error, or nothing when time ran
// out (the job then deletes itself whenever it ends). `text` takes what a read found.
QCoro::Task<std::optional<QKeychain::Error>> finish(QKeychain::Job *job, QString *text = nullptr)
{
    // The coroutine owns the job while it waits, because the error and the text are read from it
    // afterwards.
    job->setAutoDelete(false);
    job->setInsecureFallback(false); // never a plain-text file in the user's settings
    job->start();
    const auto done = co_await qCoro(job, &QKeychain::Job::finished, std::chrono::milliseconds(g_timeoutMs));
    if (!done) {
        // Giving up does not cancel the job: a write reported as failed may still reach the
        // keyring later.
        job->setAutoDelete(true);
        co_return std::nullopt;
    }
    if (text) {
        if (auto *reading = qobject_cast<QKeychain::ReadPasswordJob *>(job))
            *text = reading->textData();
    }
    const QKeychain::Error error = job->error();
    // The coroutine can resume inside the job's own finished() signal, where a plain delete would
    // destroy an object still in use.
    job->deleteLater();
    co_return error;
}

} // namespace

void setTimeout(int milliseconds)
{
    g_timeoutMs = milliseconds;
}

int timeout()
{
    return g_timeoutMs;
}

QCoro::Task<bool> available()
{
    if (!sessionBusKnown())
        co_return false;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        co_return false;
    // The bus answers NameHasOwner itself, so asking does not activate the secrets service as a
    // call to that service could.
    QDBusMessage ask = QDBusMessage::createMethodCall(u"org.freedesktop.DBus"_s, u"/org/freedesktop/DBus"_s,
                                                      u"org.freedesktop.DBus"_s, u"NameHasOwner"_s);
    ask << u"org.freedesktop.secrets"_s;
    // The call carries its own timeout and then finishes with an error, so the wait below needs no
    // second deadline.
    QDBusPendingCallWatcher watcher(bus.asyncCall(ask, g_timeoutMs));
    co_await qCoro(&watcher, &QDBusPendingCallWatcher::finished);
    const QDBusPendingReply<bool> reply = watcher;
    co_return reply.isValid() && !reply.isError() && reply.value();
}

QCoro::Task<ReadResult> read(QString origin)
{
    auto *job = new QKeychain::ReadPasswordJob(kService);
    job->setKey(origin);
    QString text;
    const std::optional<QKeychain::Error> error = co_await finish(job, &text);
    // An empty optional equals no error code, so a timeout falls past both tests and is logged as
    // -1.
    if (error == QKeychain::NoError)
        co_return ReadResult{true, text};
    // No entry is still an answer: ok with an empty token, which callers can tell from a failed
    // read.
    if (error == QKeychain::EntryNotFound)
        co_return ReadResult{true, {}};
    qCCritical(lcTavirel) << "keyring: cannot read the token" << (error ? int(*error) : -1);
    co_return ReadResult{};
}

QCoro::Task<bool> write(QString origin, QString token)
{
    auto *job = new QKeychain::WritePasswordJob(kService);
    job->setKey(origin);
    job->setTextData(token);
    const std::optional<QKeychain::Error> error = co_await finish(job);
    if (error == QKeychain::NoError)
        co_return true;
    qCCritical(lcTavirel) << "keyring: cannot keep the token" << (error ? int(*error) : -1);
    co_return false;
}

QCoro::Task<bool> remove(QString origin)
{
    auto *job = new QKeychain::DeletePasswordJob(kService);
    job->setKey(origin);
    const std::optional<QKeychain::Error> error = co_await finish(job);
    // An entry that was never there counts as removed, so removing twice succeeds.
    if (error == QKeychain::NoError || error == QKeychain::EntryNotFound)
        co_return true;
    qCCritical(lcTavirel) << "keyring: cannot remove the token" << (error ? int(*error) : -1);
    co_return false;
}

} // namespace token_keyring
