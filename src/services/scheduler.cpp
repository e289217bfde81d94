/*
 * Runs delayed callbacks, either on Qt's timers or on a hand-moved clock that keeps them sorted by
 * due time.
 */
#include "services/scheduler.h"

#include <QTimer>

namespace {
class SystemScheduler : public Scheduler
{
public:
    void after(int ms, QObject *context, std::function<void()> callback) override
    {
        QTimer::singleShot(ms, context, std::move(callback));
    }
};
} // namespace

Scheduler &Scheduler::system()
{
    static SystemScheduler scheduler;
    return scheduler;
}

void ManualScheduler::after(int ms, QObject *context, std::function<void()> callback)
{
    m_pending.emplace(m_now + ms, Pending{context, std::move(callback)});
}

void ManualScheduler::advance(int ms)
{
    const qint64 until = m_now + ms;
    // Each entry leaves the map before it runs, so a callback may schedule more: one due at 100
    // that asks for 50 ms runs again at 150, within the same advance(200).
    while (!m_pending.empty() && m_pending.begin()->first <= until) {
        auto it = m_pending.begin();
        m_now = it->first;
        Pending due = std::move(it->second);
        m_pending.erase(it);
        if (due.context)
            due.callback();
    }
    m_now = until;
}
