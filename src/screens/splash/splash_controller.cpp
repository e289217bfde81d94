/*
 * Plays the opening phases on timers while a detached coroutine loads the configuration, then
 * navigates away. The two run side by side: the phase delays count from start(), the closing and
 * navigation delays from a successful load. A failed load stores its text and schedules neither,
 * so the splash stays until retry() runs the load again.
 */
#include "screens/splash/splash_controller.h"

#include "modules/config/app_config.h"
#include "routing/router.h"
#include "services/app_exception.h"
#include "services/database_service.h"
#include "services/detached_task.h"
#include "services/scheduler.h"

#include <QPointer>

using namespace Qt::StringLiterals;

SplashController::SplashController(QObject *parent) : QObject(parent), m_scheduler(&Scheduler::system()) {}

void SplashController::setFrom(const QString &from)
{
    if (from == m_from)
        return;
    m_from = from;
    emit fromChanged();
}

void SplashController::start()
{
    const int phases[] = {kPhaseAMs, kPhaseBMs, kPhaseCMs};
    for (int phase = 1; const int delayMs : phases) {
        m_scheduler->after(delayMs, this, [this, phase] {
            // Taking the larger value keeps the phase from falling back if the callbacks run out
            // of order: 3 followed by 2 stays 3.
            m_phase = std::max(m_phase, phase);
            emit stateChanged();
        });
        ++phase;
    }
    startDetached(syncWithServer(), "configuration load");
}

void SplashController::retry()
{
    if (m_loading)
        return;
    m_errorText.clear();
    emit stateChanged();
    startDetached(syncWithServer(), "configuration load");
}

QString SplashController::destination() const
{
    if (app_config::isObsoleteApp())
        return u"/obsolete"_s;
    if (m_from == "/obsolete"_L1 || m_from.isEmpty())
        return u"/intro"_s;
    return m_from;
}

QCoro::Task<> SplashController::syncWithServer()
{
    QPointer<SplashController> self(this);
    m_loading = true;
    QString failure;
    try {
        co_await app_config::getConfigs();
    } catch (...) {
        failure = ::errorText(std::current_exception());
    }
    // Where to go next depends on the token, which the keyring may still be reading.
    co_await database_service::tokenSettled();
    if (!self) // the screen is gone
        co_return;
    m_loading = false;
    m_errorText = failure;
    emit stateChanged();
    if (!failure.isEmpty())
        co_return;
    m_scheduler->after(kClosingMs, this, [this] {
        m_closing = true;
        emit stateChanged();
    });
    // destination() is evaluated when the timer fires, so a change of from during those 4200 ms
    // still counts.
    m_scheduler->after(kNavigateMs, this, [this] { Router::instance().go(destination()); });
}
