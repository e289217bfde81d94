#pragma once

#include "services/device_settings.h"

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <optional>

class DesktopNotifications;
class QJSEngine;
class QQmlEngine;
class QWindow;
class Scheduler;

// The daily reminder, off until the student turns it on: at the chosen time of day it asks the
// service what is due today and, when something is and the student has not yet practised that
// many, shows "امروز N تست برای مرور داری" through the desktop's notification service with the
// action "شروع", which brings the window up on the dashboard. Without a notification service the
// tray's balloon says it; without either the card says so. It runs at most once a day.
class DailyReminder : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool enabled READ enabled NOTIFY enabledChanged)
    Q_PROPERTY(int hour READ hour NOTIFY timeChanged)
    Q_PROPERTY(int minute READ minute NOTIFY timeChanged)
    // Empty, or how (or that) the reminder cannot be shown on this desktop.
    Q_PROPERTY(QString statusText READ statusText NOTIFY statusTextChanged)

public:
    enum class Outcome {
        Notified,    // through the notification service
        ShownInTray, // as the tray's balloon
        NothingDue,
        GoalMet, // today's right answers reach the number due
        NotSignedIn,
        Failed, // the service could not be asked
        NoWayToShow,
    };
    Q_ENUM(Outcome)

    static DailyReminder &instance();
    static DailyReminder *create(QQmlEngine *, QJSEngine *);

    bool enabled() const { return m_settings.reminder; }
    int hour() const { return m_settings.reminderMinutes / 60; }
    int minute() const { return m_settings.reminderMinutes % 60; }
    const QString &statusText() const { return m_statusText; }

    Q_INVOKABLE void toggle() { setEnabled(!enabled()); }
    void setEnabled(bool on);
    // Out-of-range values are clamped to the day.
    Q_INVOKABLE void setTime(int hour, int minute);

    // Tests move time with a ManualScheduler; the clock's wall time decides the day and the hour.
    void setScheduler(Scheduler *scheduler);
    // Starts keeping time (if switched on) once the window has drawn its first frame.
    void activate(QWindow *window);
    // Made on first use only, when the reminder is on.
    DesktopNotifications *notifications() const { return m_notifications; }

    static const QString kStartAction;
    static const QString kNoNotifications;
    static const QString kNoWay;

signals:
    void enabledChanged();
    void timeChanged();
    void statusTextChanged();
    // The reminder ran: what came of it and how many questions were due.
    void ran(DailyReminder::Outcome outcome, qint64 due);

private:
    DailyReminder();
    void start();
    void stop();
    void tick();
    void save();
    void updateStatus();
    void openDashboard();
    QCoro::Task<> remind(QDateTime now);

    device_settings::DeviceSettings m_settings;
    Scheduler *m_scheduler;
    QPointer<QWindow> m_window;
    bool m_active = false;
    bool m_reminding = false;
    QDateTime m_lastTick;
    // Deleting it cancels the pending tick.
    QObject *m_timer = nullptr;
    DesktopNotifications *m_notifications = nullptr;
    QString m_statusText;
};
