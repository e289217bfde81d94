/*
 * Loads the categories for tabbed screens, works out where a swipe leads, and holds back a tab's
 * first load until the tab is shown. load() announces its start and its end through stateChanged,
 * and a failed reload keeps the categories already held. CategoryTab knows nothing of the list it
 * serves; it just calls the refresh it was given.
 */
#include "screens/category_tabs/category_tabs.h"

#include <algorithm>
#include <cmath>

#include "modules/shop/category_repository.h"
#include "services/app_exception.h"
#include "services/detached_task.h"

#include <QPointer>

#include <utility>

CategoryTabsController::CategoryTabsController(QObject *parent) : QObject(parent)
{
    startDetached(load(), "categories");
}

void CategoryTabsController::retry()
{
    if (!m_loading)
        startDetached(load(), "categories");
}

QCoro::Task<> CategoryTabsController::load()
{
    QPointer<CategoryTabsController> self(this);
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

bool CategoryTab::setCategoryId(qint64 id)
{
    if (id == m_categoryId)
        return false;
    // Stored before the refresh, so the callback already sees the new id.
    m_categoryId = id;
    refreshIfStarted();
    return true;
}

void CategoryTab::start()
{
    if (std::exchange(m_started, true))
        return;
    m_refresh();
}

void CategoryTab::refreshIfStarted()
{
    if (m_started)
        m_refresh();
}

int CategoryTabsController::swipeTarget(int index, int count, qreal distance, qreal velocity, qreal width)
{
    const bool far = width > 0 && std::abs(distance) >= width / 5;
    // A flick must not run against the drag: distance 40 with velocity -700 fails, while distance
    // 0 leaves the direction to the velocity.
    const bool quick = std::abs(velocity) >= 600 && (distance == 0 || (distance > 0) == (velocity > 0));
    if (count <= 0 || (!far && !quick))
        return index;
    // At width 500 a drag of 100 is far enough, and its sign then outranks the velocity's.
    const qreal direction = far ? distance : velocity;
    return std::clamp(index + (direction > 0 ? 1 : -1), 0, count - 1);
}
