/*
 * Sends notifications over the session bus and passes back the choices made on them. notify() puts
 * the id from the service's reply into m_ours, onActionInvoked() lets through just the ids in that
 * set, and onClosed() takes them out again. With no session bus the constructor subscribes to
 * nothing, isAvailable() is false and notify() yields nothing.
 */
#include "services/desktop_notifications.h"

#include "services/logging.h"

#include <QCoroDBusPendingReply>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QGuiApplication>
#include <QVariantMap>

#include <QPointer>

using namespace Qt::StringLiterals;

const QString DesktopNotifications::kService = u"org.freedesktop.Notifications"_s;

namespace {
const QString kPath = u"/org/freedesktop/Notifications"_s;
const QString kInterface = u"org.freedesktop.Notifications"_s;
} // namespace

DesktopNotifications::DesktopNotifications(QObject *parent) : QObject(parent)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    m_watcher = new QDBusServiceWatcher(kService, bus, QDBusServiceWatcher::WatchForOwnerChange, this);
    // The signal's arguments are dropped: a listener learns that the owner changed, not whether
    // the service came or went, and has to ask isAvailable().
    connect(m_watcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
            &DesktopNotifications::availabilityChanged);
    // Bound to the service's name: the bus delivers these only when they come from its owner.
    bus.connect(kService, kPath, kInterface, u"ActionInvoked"_s, this, SLOT(onActionInvoked(uint, QString)));
    // SLOT() strings are matched at run time, so renaming a slot or changing its parameter types
    // still compiles but ends the delivery.
    bus.connect(kService, kPath, kInterface, u"NotificationClosed"_s, this, SLOT(onClosed(uint, uint)));
}

bool DesktopNotifications::isAvailable() const
{
    const QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface())
        return false;
    if (bus.interface()->isServiceRegistered(kService))
        return true;
    const QDBusReply<QStringList> activatable = bus.interface()->activatableServiceNames();
    return activatable.isValid() && activatable.value().contains(kService);
}

QCoro::Task<std::optional<uint>> DesktopNotifications::notify(QString summary, QString body,
                                                              QStringList actions)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        co_return std::nullopt;
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, u"Notify"_s);
    const QString appId = QGuiApplication::desktopFileName();
    const QVariantMap hints{{u"desktop-entry"_s, appId}, {u"urgency"_s, QVariant::fromValue<uchar>(1)}};
    // The zero id asks for a new notification instead of replacing an earlier one, and -1 leaves
    // the display time to the service.
    call << QGuiApplication::applicationDisplayName() << uint(0) << appId << summary << body << actions
         << hints << int(-1);
    QPointer self(this);
    const QDBusPendingReply<uint> reply = co_await QDBusPendingReply<uint>(bus.asyncCall(call));
    // This object may have been destroyed during the wait, so m_ours is touched only after this
    // check.
    if (!self)
        co_return std::nullopt;
    if (reply.isError()) {
        qCDebug(lcTavirel) << "notification refused:" << reply.error().name();
        co_return std::nullopt;
    }
    m_ours.insert(reply.value());
    co_return reply.value();
}

void DesktopNotifications::onActionInvoked(uint id, const QString &key)
{
    // The signal goes to every listener on the bus: other programs' notifications are not ours.
    if (m_ours.contains(id))
        emit actionInvoked(id, key);
}

void DesktopNotifications::onClosed(uint id, uint reason)
{
    Q_UNUSED(reason);
    // Once removed, the id no longer matches, should the service later give the same number to
    // another program's notification.
    m_ours.remove(id);
}
