#pragma once

#include <QDateTime>
#include <QObject>
#include <QPointer>

#include <functional>
#include <map>

// One-shot timers behind an interface, so that screens with timed steps can be driven by a
// manual clock in tests. Callbacks die with their context object, as with QTimer::singleShot.
class Scheduler
{
public:
    virtual ~Scheduler() = default;
    virtual void after(int ms, QObject *context, std::function<void()> callback) = 0;
    // The wall-clock time this clock stands at, for steps that happen at a time of day.
    virtual QDateTime currentDateTime() const { return QDateTime::currentDateTime(); }

    // The real clock.
    static Scheduler &system();
};

// A clock that only moves when told to: advance() runs every callback that falls due, in time order.
class ManualScheduler : public Scheduler
{
public:
    void after(int ms, QObject *context, std::function<void()> callback) override;
    void advance(int ms);
    qint64 now() const { return m_now; }
    // The wall-clock time at now() == 0; currentDateTime() moves on from it with advance().
    void setStartDateTime(const QDateTime &start) { m_start = start; }
    QDateTime currentDateTime() const override { return m_start.addMSecs(m_now); }

private:
    struct Pending
    {
        QPointer<QObject> context;
        std::function<void()> callback;
    };
    qint64 m_now = 0;
    QDateTime m_start = QDateTime::currentDateTime();
    std::multimap<qint64, Pending> m_pending;
};
