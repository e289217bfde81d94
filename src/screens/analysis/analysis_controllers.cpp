/*
 * Backs the topic-analysis and bookmarked-question tabs: paged lists per category, and the links
 * that start a practice run from a card. In both list models m_tab holds the category and calls
 * refresh(), while fetch supplies one page for that category. A TestUpdatedEvent goes through
 * m_tab as well. The location helpers return an empty string when there is nothing to open, and
 * the open methods then do not navigate.
 */
#include "screens/analysis/analysis_controllers.h"

#include "modules/account/user_bloc.h"
#include "modules/favorite/favorite_repository.h"
#include "modules/test/test_repository.h"
#include "routing/router.h"
#include "services/event_bus.h"
#include "ui/status_bar.h"

#include <QVariantMap>

#include <cmath>

using namespace Qt::StringLiterals;

namespace analysis {

namespace {
const QString kPracticeRoute = u"product-tests"_s;
} // namespace

int progressPercent(double progress)
{
    // Converting NaN or an infinity to an integer is undefined, so these read as 0.
    if (!std::isfinite(progress))
        return 0;
    const qint64 thousandths = qRound64(progress * 1000);
    // Half up, also below zero: floor((t + 5) / 10).
    const qint64 shifted = thousandths + 5;
    // Integer division truncates toward zero, so negatives need their own branch to get a floor:
    // -0.016 gives -16, shifted -11, then -(20 / 10) = -2. The result is not clamped, so 1.2 reads
    // 120.
    return int(shifted >= 0 ? shifted / 10 : -((-shifted + 9) / 10));
}

QString topicLocation(qint64 topicId)
{
    if (topicId <= 0)
        return {};
    // The slug is the fixed word "topic"; the id itself goes in the second map.
    return Router::locationOf(kPracticeRoute, {{u"slug"_s, u"topic"_s}}, {{u"topic"_s, topicId}});
}

QString favoritesLocation(const QString &productSlug)
{
    if (productSlug.isEmpty())
        return {};
    // The practice screen reads the bare key: "?favorites", without a value.
    return Router::locationOf(kPracticeRoute, {{u"slug"_s, productSlug}}) + u"?favorites"_s;
}

} // namespace analysis

StudyTabsController::StudyTabsController(QObject *parent) : CategoryTabsController(parent)
{
    // The dark-mode flag is read once, when the controller is built.
    app_widgets::changeStatusColor(
        QColor::fromRgba(UserBloc::instance().isDarkMode() ? 0xFF5C6FE1 : 0xFF8998FE));
}

AnalysisTabModel::AnalysisTabModel(QObject *parent) : PagedList<Tags>(parent)
{
    EventBus::instance().subscribe<TestUpdatedEvent>(this, [this] { m_tab.refreshIfStarted(); });
}

void AnalysisTabModel::setCategoryId(qint64 id)
{
    // The signal follows only when m_tab reports a change, which keeps a repeated assignment
    // quiet.
    if (m_tab.setCategoryId(id))
        emit categoryIdChanged();
}

void AnalysisTabModel::start()
{
    m_tab.start();
}

void AnalysisTabModel::openTopic(qint64 topicId)
{
    if (const QString location = analysis::topicLocation(topicId); !location.isEmpty())
        Router::instance().push(location);
}

QCoro::Task<Tags> AnalysisTabModel::fetch(int page)
{
    co_return co_await test_repository::getAnalysis(m_tab.categoryId(), page);
}

FavoriteTestTabModel::FavoriteTestTabModel(QObject *parent) : PagedList<Products>(parent)
{
    EventBus::instance().subscribe<TestUpdatedEvent>(this, [this] { m_tab.refreshIfStarted(); });
}

void FavoriteTestTabModel::setCategoryId(qint64 id)
{
    if (m_tab.setCategoryId(id))
        emit categoryIdChanged();
}

void FavoriteTestTabModel::start()
{
    m_tab.start();
}

void FavoriteTestTabModel::openFavorites(const QString &productSlug)
{
    if (const QString location = analysis::favoritesLocation(productSlug); !location.isEmpty())
        Router::instance().push(location);
}

QCoro::Task<Products> FavoriteTestTabModel::fetch(int page)
{
    co_return co_await favorite_repository::getTestFavorites(m_tab.categoryId(), page);
}
