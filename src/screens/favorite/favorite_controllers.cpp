#include "screens/favorite/favorite_controllers.h"

#include "modules/favorite/content_favorites.h"
#include "modules/shop/category_repository.h"
#include "routing/router.h"
#include "services/app_exception.h"
#include "services/detached_task.h"
#include "services/event_bus.h"

#include <QPointer>

using namespace Qt::StringLiterals;

FavoriteListController::FavoriteListController(QObject *parent) : QObject(parent)
{
    startDetached(load(), "bookmark categories");
}

void FavoriteListController::retry()
{
    if (!m_loading)
        startDetached(load(), "bookmark categories");
}

QCoro::Task<> FavoriteListController::load()
{
    QPointer<FavoriteListController> self(this);
    m_loading = true;
    m_errorText.clear();
    emit stateChanged();
    QString failure;
    Categories answer;
    try {
        answer = co_await category_repository::getCategories();
    } catch (...) {
        failure = ::errorText(std::current_exception());
    }
    if (!self)
        co_return;
    m_loading = false;
    m_errorText = failure;
    if (failure.isEmpty())
        m_categories = answer.dataList();
    emit stateChanged();
}

FavoriteTabModel::FavoriteTabModel(QObject *parent) : PagedList<Contents>(parent)
{
    EventBus::instance().subscribe<FavoriteUpdatedEvent>(this, [this] {
        if (m_started)
            refresh();
    });
}

void FavoriteTabModel::setCategoryId(qint64 id)
{
    if (id == m_categoryId)
        return;
    m_categoryId = id;
    emit categoryIdChanged();
    if (m_started)
        refresh();
}

void FavoriteTabModel::start()
{
    if (std::exchange(m_started, true))
        return;
    refresh();
}

void FavoriteTabModel::bookmarkChanged(qint64 id, bool favorite)
{
    if (!favorite)
        removeItem(id);
}

void FavoriteTabModel::openLawTests(qint64 id)
{
    Router::instance().push(u"/test/laws?law="_s + QString::number(id));
}

QCoro::Task<Contents> FavoriteTabModel::fetch(int page)
{
    co_return co_await favorite_repository::getFavorites(m_categoryId, page);
}
