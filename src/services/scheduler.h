#pragma once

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

private:
    struct Pending
    {
        QPointer<QObject> context;
        std::function<void()> callback;
    };
    qint64 m_now = 0;
    std::multimap<qint64, Pending> m_pending;
};
