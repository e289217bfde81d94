#pragma once

#include <QCoroTask>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

class QDBusServiceWatcher;

// The desktop's own notification service (org.freedesktop.Notifications on the session bus).
// Made only when a feature needs it: it watches the service come and go and hears which action
// of one of our own notifications the user chose.
class DesktopNotifications : public QObject
{
    Q_OBJECT

public:
    static const QString kService;

    explicit DesktopNotifications(QObject *parent = nullptr);

    // The service runs or the bus can start it.
    bool isAvailable() const;

    // Shows a notification; `actions` are pairs of key and label. Returns the notification's id,
    // or nothing when the service refused it or is not there. Never blocks the event loop.
    QCoro::Task<std::optional<uint>> notify(QString summary, QString body, QStringList actions);

signals:
    // The user chose `key` on notification `id`, one of ours.
    void actionInvoked(uint id, const QString &key);
    void availabilityChanged();

private slots:
    void onActionInvoked(uint id, const QString &key);
    void onClosed(uint id, uint reason);

private:
    QDBusServiceWatcher *m_watcher = nullptr;
    QSet<uint> m_ours;
};
