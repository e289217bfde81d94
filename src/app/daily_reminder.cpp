/*
 * Waits for the chosen time of day and then reports the questions due. activate() or a change of
 * setting leads to start(), which sets up the notifications and begins a chain of ticks, each
 * scheduling the next; stop() tears both down. The tick that finds the time reached launches
 * remind(), which reads what is due, records the day and tries the notification service, then the
 * tray. m_lastTick, m_reminding and the stored lastReminder together keep one day from being
 * reminded twice.
 */
#include "app/daily_reminder.h"

#include "app/app_link.h"
#include "app/background_mode.h"
#include "app/due_today.h"
#include "services/database_service.h"
#include "services/desktop_notifications.h"
#include "services/detached_task.h"
#include "services/logging.h"
#include "services/scheduler.h"

#include <QGuiApplication>
#include <QQmlEngine>
#include <QWindow>

#include <algorithm>

using namespace Qt::StringLiterals;

const QString DailyReminder::kStartAction = u"start"_s;
const QString DailyReminder::kNoNotifications =
    u"سرویس اعلان در دسترس نیست؛ یادآوری در سینی سیستم نمایش داده می شود"_s;
const QString DailyReminder::kNoWay =
    u"سرویس اعلان و سینی سیستم در دسترس نیستند؛ یادآوری نمایش داده نمی شود"_s;

namespace {
// A long wait is taken in steps, so that a reminder whose time passed while the computer slept
// (monotonic timers stand still then) comes soon after it wakes.
constexpr qint64 kLongestWaitMs = qint64(60) * 1000;
} // namespace

DailyReminder &DailyReminder::instance()
{
    static DailyReminder *reminder = [] {
        auto *made = new DailyReminder;
        QJSEngine::setObjectOwnership(made, QJSEngine::CppOwnership);
        return made;
    }();
    return *reminder;
}

DailyReminder *DailyReminder::create(QQmlEngine *, QJSEngine *)
{
    return &instance();
}

DailyReminder::DailyReminder() : m_settings(device_settings::load()), m_scheduler(&Scheduler::system()) {}

void DailyReminder::setScheduler(Scheduler *scheduler)
{
    m_scheduler = scheduler ? scheduler : &Scheduler::system();
    if (m_active && enabled())
        start();
}

void DailyReminder::activate(QWindow *window)
{
    m_window = window;
    m_active = true;
    if (enabled())
        start();
}

void DailyReminder::setEnabled(bool on)
{
    if (on == enabled())
        return;
    m_settings.reminder = on;
    save();
    emit enabledChanged();
    if (!m_active)
        return;
    if (on)
        start();
    else
        stop();
}

void DailyReminder::setTime(int hour, int minute)
{
    // Minutes since midnight: 20:30 is stored as 1230, and hour 25 with minute 70 becomes 23:59,
    // or 1439.
    const int minutes = std::clamp(hour, 0, 23) * 60 + std::clamp(minute, 0, 59);
    if (minutes == m_settings.reminderMinutes)
        return;
    m_settings.reminderMinutes = minutes;
    save();
    emit timeChanged();
    if (m_active && enabled())
        start();
}

void DailyReminder::save()
{
    // Only the reminder's own keys: the background switch belongs to BackgroundMode.
    device_settings::DeviceSettings stored = device_settings::load();
    stored.reminder = m_settings.reminder;
    stored.reminderMinutes = m_settings.reminderMinutes;
    stored.lastReminder = m_settings.lastReminder;
    device_settings::save(stored);
}

void DailyReminder::start()
{
    if (!m_notifications) {
        m_notifications = new DesktopNotifications(this);
        connect(m_notifications, &DesktopNotifications::availabilityChanged, this,
                &DailyReminder::updateStatus);
        connect(m_notifications, &DesktopNotifications::actionInvoked, this,
                [this](uint, const QString &key) {
                    if (key == kStartAction || key == "default"_L1)
                        openDashboard();
                });
        // With m_notifications as the context, this connection ends when stop() deletes it, so
        // turning the reminder on again does not open the dashboard twice per click.
        connect(&BackgroundMode::instance(), &BackgroundMode::messageClicked, m_notifications,
                [this] { openDashboard(); });
    }
    updateStatus();
    // start() also runs for a new time or scheduler while a tick is pending; without this the old
    // chain would go on beside the new one.
    delete m_timer;
    m_timer = new QObject(this);
    // Only a time reached from now on counts: turning the reminder on at 21:00 for 20:00 waits
    // until tomorrow.
    m_lastTick = m_scheduler->currentDateTime();
    tick();
}

void DailyReminder::stop()
{
    delete m_timer;
    m_timer = nullptr;
    delete m_notifications;
    m_notifications = nullptr;
    if (!m_statusText.isEmpty()) {
        m_statusText.clear();
        emit statusTextChanged();
    }
}

void DailyReminder::tick()
{
    const QDateTime now = m_scheduler->currentDateTime();
    const QTime at(hour(), minute());
    const QDateTime today(now.date(), at);
    // True only for the tick that crosses the set time: for 20:00, say, a last tick at 19:59:30
    // and now at 20:00:00. A time slept through past midnight is not made up, as today is then
    // built from the new date.
    if (m_lastTick < today && today <= now && m_settings.lastReminder != now.date() && !m_reminding)
        startDetached(remind(now), "daily reminder");
    m_lastTick = now;
    const QDateTime next = today > now ? today : QDateTime(now.date().addDays(1), at);
    // At 19:58:30 for 20:00 the wait of 90000 ms is cut to 60000, and the tick at 19:59:30 waits
    // the remaining 30000. The lower bound of 1 keeps the delay positive.
    const qint64 wait = std::clamp<qint64>(now.msecsTo(next), 1, kLongestWaitMs);
    m_scheduler->after(int(wait), m_timer, [this] { tick(); });
}

void DailyReminder::updateStatus()
{
    QString text;
    if (enabled() && m_active && !(m_notifications && m_notifications->isAvailable()))
        text = BackgroundMode::trayAvailable() ? kNoNotifications : kNoWay;
    if (text == m_statusText)
        return;
    m_statusText = text;
    emit statusTextChanged();
}

QCoro::Task<> DailyReminder::remind(QDateTime now)
{
    if (database_service::getUserToken().isEmpty()) {
        emit ran(Outcome::NotSignedIn, 0);
        co_return;
    }
    QPointer self(this);
    // Covers the time of the request, before lastReminder is set: a tick that crosses a newly set
    // time meanwhile starts no second run.
    m_reminding = true;
    DueToday due;
    try {
        due = co_await due_today::fetch(true, now);
    } catch (const std::exception &error) {
        qCDebug(lcTavirel) << "reminder: due questions not read:" << error.what();
        if (self) {
            m_reminding = false;
            emit ran(Outcome::Failed, 0);
        }
        co_return;
    }
    if (!self)
        co_return;
    m_reminding = false;
    // The day is used up once the service has answered, even if nothing is due or the goal is met;
    // a failed read returns earlier and leaves it unrecorded. now is the coroutine's own copy, so
    // a reply after midnight still records the day of the tick.
    m_settings.lastReminder = now.date();
    save();
    if (due.questions <= 0) {
        emit ran(Outcome::NothingDue, 0);
        co_return;
    }
    // With 30 due, 30 right answers end it here quietly; with 29 the text still names all 30, not
    // the one left.
    if (due.practised >= due.questions) {
        emit ran(Outcome::GoalMet, due.questions);
        co_return;
    }
    const QString text = due_today::reminderText(due.questions);
    std::optional<uint> id;
    if (m_notifications && m_notifications->isAvailable()) {
        // Clicking the notification itself does what its button does.
        QStringList actions;
        actions << u"default"_s << u"شروع"_s << kStartAction << u"شروع"_s;
        id = co_await m_notifications->notify(text, QString(), actions);
    }
    if (!self)
        co_return;
    if (id) {
        emit ran(Outcome::Notified, due.questions);
    } else if (BackgroundMode::instance().showMessage(QGuiApplication::applicationDisplayName(), text)) {
        emit ran(Outcome::ShownInTray, due.questions);
    } else {
        emit ran(Outcome::NoWayToShow, due.questions);
    }
    updateStatus();
}

void DailyReminder::openDashboard()
{
    app_link::open(u"tavirel://dashboard"_s, m_window);
}
