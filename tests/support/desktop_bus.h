#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

// Stand-ins for the desktop's own services on a private session bus (dbus-run-session), each on a
// bus connection of its own so that the application under test reaches them as it would reach
// another process.

// Re-runs the test program under a private session bus of its own, unless it already is on one.
// Call first thing in main(); returns only on the private bus.
void runOnPrivateSessionBus(int argc, char *argv[]);

// org.freedesktop.Notifications: records every Notify call and can send ActionInvoked.
class FakeNotificationServer : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    struct Call
    {
        QString appName;
        QString appIcon;
        QString summary;
        QString body;
        QStringList actions;
        QVariantMap hints;
        uint id = 0;
    };

    explicit FakeNotificationServer(QObject *parent = nullptr);
    ~FakeNotificationServer() override;
    // Takes the service's name on the bus; false when it could not.
    bool start();
    void stop();

    const QList<Call> &calls() const { return m_calls; }
    void clear() { m_calls.clear(); }
    // The user chose `key` on notification `id`.
    void invokeAction(uint id, const QString &key);

public slots:
    uint Notify(const QString &appName, uint replacesId, const QString &appIcon, const QString &summary,
                const QString &body, const QStringList &actions, const QVariantMap &hints, int expireTimeout);
    QStringList GetCapabilities();
    void CloseNotification(uint id);
    QString GetServerInformation(QString &vendor, QString &version, QString &specVersion);

signals:
    void notified();

private:
    QDBusConnection m_bus;
    QList<Call> m_calls;
    uint m_next = 1;
};

// org.kde.StatusNotifierWatcher with a host: with it on the bus, Qt shows a QSystemTrayIcon as a
// StatusNotifierItem and registers the item here.
class FakeTrayWatcher : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ isHostRegistered)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ items)

public:
    explicit FakeTrayWatcher(QObject *parent = nullptr);
    ~FakeTrayWatcher() override;
    // Call in the thread the watcher lives in.
    Q_INVOKABLE bool start();

    bool isHostRegistered() const { return true; }
    int protocolVersion() const { return 0; }
    // The bus names of the registered items.
    const QStringList &items() const { return m_items; }
    // The connection the watcher lives on, for reading the items.
    QDBusConnection bus() const { return m_bus; }

public slots:
    void RegisterStatusNotifierItem(const QString &service, const QDBusMessage &message);
    void RegisterStatusNotifierHost(const QString &service);

signals:
    void StatusNotifierItemRegistered(const QString &service);

private:
    QDBusConnection m_bus;
    QStringList m_items;
};
