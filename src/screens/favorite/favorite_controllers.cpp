/*
 * Lists the bookmarked contents of one category and keeps them in step with bookmark changes. A
 * FavoriteUpdatedEvent reloads a tab already shown, while bookmarkChanged removes a single card
 * without waiting for a reload.
 */
#include "screens/favorite/favorite_controllers.h"

#include "modules/favorite/content_favorites.h"
#include "routing/router.h"
#include "services/event_bus.h"

using namespace Qt::StringLiterals;

FavoriteTabModel::FavoriteTabModel(QObject *parent) : PagedList<Contents>(parent)
{
    EventBus::instance().subscribe<FavoriteUpdatedEvent>(this, [this] { m_tab.refreshIfStarted(); });
}

void FavoriteTabModel::setCategoryId(qint64 id)
{
    if (m_tab.setCategoryId(id))
        emit categoryIdChanged();
}

void FavoriteTabModel::start()
{
    m_tab.start();
}

void FavoriteTabModel::bookmarkChanged(qint64 id, bool favorite)
{
    // Only removal is handled locally, since an id alone is not enough to build a new row.
    if (!favorite)
        removeItem(id);
}

void FavoriteTabModel::openLawTests(qint64 id)
{
    // An id of 12 opens /test/laws?law=12.
    Router::instance().push(u"/test/laws?law="_s + QString::number(id));
}

QCoro::Task<Contents> FavoriteTabModel::fetch(int page)
{
    co_return co_await favorite_repository::getFavorites(m_tab.categoryId(), page);
}
