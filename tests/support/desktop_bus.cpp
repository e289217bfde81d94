/*
 * Moves a test program onto a session bus of its own and plays two desktop services there. The
 * move replaces the running process, so it has to come before any other setup. Each fake then
 * holds a separately named bus connection, and its start() exports the object and claims the
 * service name. What clients send to Notify and RegisterStatusNotifierItem is kept in a list for
 * the tests and announced by a signal.
 */
#include "desktop_bus.h"

#include <QDBusConnectionInterface>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <vector>

using namespace Qt::StringLiterals;

void runOnPrivateSessionBus(int argc, char *argv[])
{
    if (qEnvironmentVariableIsSet("TAVIREL_PRIVATE_SESSION_BUS"))
        return;
    // The variable survives execvp, so the second pass through main() returns at the check above
    // instead of starting yet another bus.
    qputenv("TAVIREL_PRIVATE_SESSION_BUS", "1");
    std::vector<char *> args;
    static char runner[] = "dbus-run-session";
    static char separator[] = "--";
    args.push_back(runner);
    args.push_back(separator);
    // argv[0] is copied too, as the command to run: `tst -v` becomes `dbus-run-session -- tst -v`.
    // The separator keeps the test's options from being read as the runner's.
    for (int i = 0; i < argc; ++i)
        args.push_back(argv[i]);
    args.push_back(nullptr);
    execvp(runner, args.data());
    // Reached only when execvp failed, since on success it does not return.
    std::perror("dbus-run-session");
    std::exit(1);
}

FakeNotificationServer::FakeNotificationServer(QObject *parent)
    : QObject(parent),
      m_bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, u"fake-notifications"_s))
{}

FakeNotificationServer::~FakeNotificationServer()
{
    stop();
    QDBusConnection::disconnectFromBus(u"fake-notifications"_s);
}

bool FakeNotificationServer::start()
{
    // The object is exported before the name is claimed, so a client that sees the name already
    // finds something answering at the path.
    return m_bus.isConnected() &&
           m_bus.registerObject(u"/org/freedesktop/Notifications"_s, this, QDBusConnection::ExportAllSlots) &&
           m_bus.registerService(u"org.freedesktop.Notifications"_s);
}

void FakeNotificationServer::stop()
{
    m_bus.unregisterService(u"org.freedesktop.Notifications"_s);
    m_bus.unregisterObject(u"/org/freedesktop/Notifications"_s);
}

void FakeNotificationServer::invokeAction(uint id, const QString &key)
{
    QDBusMessage signal = QDBusMessage::createSignal(u"/org/freedesktop/Notifications"_s,
                                                     u"org.freedesktop.Notifications"_s, u"ActionInvoked"_s);
    signal << id << key;
    m_bus.send(signal);
}

uint FakeNotificationServer::Notify(const QString &appName, uint replacesId, const QString &appIcon,
                                    const QString &summary, const QString &body, const QStringList &actions,
                                    const QVariantMap &hints, int expireTimeout)
{
    Q_UNUSED(replacesId);
    Q_UNUSED(expireTimeout);
    // Ids count up from 1. A call that replaces notification 1 still gets a new id and an entry of
    // its own.
    const uint id = m_next++;
    m_calls.append({appName, appIcon, summary, body, actions, hints, id});
    emit notified();
    return id;
}

QStringList FakeNotificationServer::GetCapabilities()
{
    return {u"actions"_s, u"body"_s};
}

void FakeNotificationServer::CloseNotification(uint id)
{
    Q_UNUSED(id);
}

QString FakeNotificationServer::GetServerInformation(QString &vendor, QString &version, QString &specVersion)
{
    // QtDBus sends the non-const reference parameters back as further output values, after the
    // returned name.
    vendor = u"tavirel-tests"_s;
    version = u"1"_s;
    specVersion = u"1.2"_s;
    return u"fake-notifications"_s;
}

FakeTrayWatcher::FakeTrayWatcher(QObject *parent)
    : QObject(parent),
      m_bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, u"fake-tray-watcher"_s))
{}

FakeTrayWatcher::~FakeTrayWatcher()
{
    m_bus.unregisterService(u"org.kde.StatusNotifierWatcher"_s);
    m_bus.unregisterObject(u"/StatusNotifierWatcher"_s);
    QDBusConnection::disconnectFromBus(u"fake-tray-watcher"_s);
}

bool FakeTrayWatcher::start()
{
    return m_bus.isConnected() &&
           m_bus.registerObject(u"/StatusNotifierWatcher"_s, this,
                                QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties |
                                    QDBusConnection::ExportAllSignals) &&
           m_bus.registerService(u"org.kde.StatusNotifierWatcher"_s);
}

// QtDBus fills in the trailing message itself; callers pass only the string. A path sent by the
// connection `:1.7` is recorded as `:1.7`.
void FakeTrayWatcher::RegisterStatusNotifierItem(const QString &service, const QDBusMessage &message)
{
    // An item names its bus name, or only its object path (then the caller's name is meant).
    const QString name = service.startsWith(u'/') ? message.service() : service;
    m_items.append(name);
    emit StatusNotifierItemRegistered(name);
}

void FakeTrayWatcher::RegisterStatusNotifierHost(const QString &service)
{
    Q_UNUSED(service);
}
