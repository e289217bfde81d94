/*
 * Turns a slug into a loaded page. A new slug or a retry goes through fetch(), which drops the old
 * page and starts load() with a fresh generation number; only the load holding the latest number
 * stores its page or error.
 */
#include "screens/page/page_controller.h"

#include "modules/page/page_repository.h"
#include "services/app_exception.h"
#include "services/detached_task.h"

#include <QPointer>

void PageController::setSlug(const QString &slug)
{
    if (slug == m_slug)
        return;
    m_slug = slug;
    emit slugChanged();
    fetch();
}

void PageController::fetch()
{
    ++m_generation;
    m_loading = true;
    m_errorText.clear();
    m_page.reset();
    emit stateChanged();
    startDetached(load(m_slug, m_generation), "page load");
}

// The slug is taken by value so that the coroutine owns its text even if m_slug changes during the
// wait.
QCoro::Task<> PageController::load(QString slug, int generation)
{
    QPointer<PageController> self(this);
    std::optional<PageInfo> page;
    QString failure;
    try {
        page = co_await page_repository::getPage(slug);
    } catch (...) {
        failure = ::errorText(std::current_exception());
    }
    if (!self || generation != m_generation) // the screen is gone, or another slug was asked for
        co_return;
    m_loading = false;
    m_page = std::move(page);
    m_errorText = failure;
    emit stateChanged();
}
