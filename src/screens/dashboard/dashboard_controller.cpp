/*
 * Follows the user's plan mode for the practice dashboard and loads each category tab's packages
 * according to it. DashboardController inherits category loading and adds the mode and the
 * navigation shortcuts. CategoryTabModel leaves the timing of loads to its CategoryTab, whose
 * callback runs refresh; fetch then supplies the pages. Both classes listen to the same UserBloc.
 */
#include "screens/dashboard/dashboard_controller.h"

#include "modules/account/user_bloc.h"
#include "modules/shop/shop_repository.h"
#include "routing/router.h"
#include "services/event_bus.h"
#include "ui/status_bar.h"

#include <QDateTime>

using namespace Qt::StringLiterals;

DashboardController::DashboardController(QObject *parent)
    : CategoryTabsController(parent), m_planMode(UserBloc::instance().state().isPlanMode())
{
    connect(&UserBloc::instance(), &UserBloc::stateChanged, this, [this](const UserState &state) {
        // UserBloc signals other state changes as well; the stored mode filters those out, so
        // planModeChanged fires only on a real switch.
        if (state.isPlanMode() == m_planMode)
            return;
        m_planMode = state.isPlanMode();
        emit planModeChanged();
    });
    app_widgets::changeStatusColor(QColor::fromRgba(0xFF1157FA));
}

bool DashboardController::planMode() const
{
    return m_planMode;
}

void DashboardController::openPlan()
{
    Router::instance().push(u"/settings/plan"_s);
}

void DashboardController::openLeaderboard()
{
    Router::instance().push(u"/leaderboard"_s);
}

void DashboardController::openSupport()
{
    Router::instance().push(u"/support"_s);
}

void DashboardController::openTests(const QString &slug)
{
    Router::instance().pushNamed(u"product-tests"_s, {{u"slug"_s, slug}});
}

void DashboardController::openMedia(const QString &slug)
{
    Router::instance().pushNamed(u"product-details"_s, {{u"slug"_s, slug}}, {{u"category"_s, u"media"_s}});
}

CategoryTabModel::CategoryTabModel(QObject *parent)
    : PagedList<Products>(parent), m_planMode(UserBloc::instance().state().isPlanMode())
{
    // A package whose last due question was answered leaves the list.
    EventBus::instance().subscribe<TestUpdatedEvent>(this, [this] { m_tab.refreshIfStarted(); });
    // A mode that arrives after the first load must not leave the other mode's list on show.
    connect(&UserBloc::instance(), &UserBloc::stateChanged, this, [this](const UserState &state) {
        if (std::exchange(m_planMode, state.isPlanMode()) != m_planMode)
            m_tab.refreshIfStarted();
    });
}

void CategoryTabModel::setCategoryId(qint64 id)
{
    // By the time the signal goes out the id is stored and, for a tab already shown, the reload
    // has been requested. An unchanged id does neither.
    if (m_tab.setCategoryId(id))
        emit categoryIdChanged();
}

void CategoryTabModel::start()
{
    m_tab.start();
}

QCoro::Task<Products> CategoryTabModel::fetch(int page)
{
    // Read once so that both arguments below agree: plan mode sends ProductState::plan with the
    // current time, the other mode ProductState::leitner with no time. Taking the time here gives
    // each request a fresh one.
    const bool plan = UserBloc::instance().state().isPlanMode();
    co_return co_await shop_repository::getProducts(
        plan ? ProductState::plan : ProductState::leitner, m_tab.categoryId(),
        plan ? std::optional(QDateTime::currentDateTime()) : std::nullopt, std::nullopt, page);
}
