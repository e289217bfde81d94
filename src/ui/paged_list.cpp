/*
 * Runs the refresh and load-more requests of a list and derives from their state the one thing the
 * view shows. Both are detached coroutines that wait on requestPage(); the typed part changes the
 * rows and calls pageApplied() before the wait ends. The generation number, raised by each
 * refresh, tells a late answer from a current one.
 */
#include "ui/paged_list.h"

#include "services/app_exception.h"
#include "services/detached_task.h"
#include "ui/toasts.h"

PagedListModel::PagedListModel(QObject *parent) : QAbstractListModel(parent)
{
    // Rows come and go through the typed part; the count and what is shown follow.
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved}) {
        connect(this, signal, this, [this] {
            emit countChanged();
            updateDisplay();
        });
    }
}

PagedListModel::Display PagedListModel::display() const
{
    return m_display;
}

void PagedListModel::updateDisplay()
{
    Display next = Display::Empty;
    // The order matters: an error or a running refresh hides rows that are already loaded.
    if (!m_errorText.isEmpty())
        next = Display::Error;
    else if (!hasPage() || m_loading)
        next = Display::Loading;
    else if (rowCount() > 0)
        next = Display::Items;
    if (next == m_display)
        return;
    m_display = next;
    emit displayChanged();
}

QHash<int, QByteArray> PagedListModel::roleNames() const
{
    return {{ItemRole, "item"}};
}

bool PagedListModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && hasPage() && m_hasMorePages && !m_loading && !m_loadingMore &&
           m_errorText.isEmpty();
}

void PagedListModel::fetchMore(const QModelIndex &parent)
{
    if (canFetchMore(parent))
        loadMore();
}

void PagedListModel::refresh()
{
    if (m_loading) {
        m_refreshPending = true;
        return;
    }
    startDetached(runRefresh(), "list refresh");
}

void PagedListModel::loadMore()
{
    // Unlike canFetchMore(), this ignores errorText, so an explicit call still works after a
    // failed refresh while automatic paging stays stopped.
    if (m_loadingMore || m_loading || !hasPage() || !m_hasMorePages)
        return;
    startDetached(runLoadMore(), "list load more");
}

QCoro::Task<> PagedListModel::runRefresh()
{
    // The list can be destroyed during the wait, so no member may be touched afterwards until this
    // pointer is checked.
    QPointer<PagedListModel> self(this);
    ++m_generation; // a load-more still waiting is stale from now on
    setLoadingMore(false);
    // Loading is set before the old error is cleared, otherwise a retry would briefly show the old
    // rows or the empty view.
    setLoading(true);
    setErrorText({});
    QString failure;
    try {
        co_await requestPage(1);
    } catch (...) {
        failure = ::errorText(std::current_exception());
    }
    if (!self)
        co_return;
    // The error goes in while loading is still set, so a failure moves straight from Loading to
    // Error.
    setErrorText(failure);
    setLoading(false);
    // This must follow setLoading(false), since refresh() during loading would only set the
    // pending flag again.
    if (std::exchange(m_refreshPending, false))
        refresh();
}

QCoro::Task<> PagedListModel::runLoadMore()
{
    QPointer<PagedListModel> self(this);
    const quint64 started = m_generation;
    setLoadingMore(true);
    QString failure;
    try {
        co_await requestPage(m_page + 1);
    } catch (...) {
        failure = ::errorText(std::current_exception());
    }
    // If this began in generation 3 and a refresh made it 4, that refresh already cleared
    // loadingMore, and a newer load-more may have set it again, so it is left alone.
    if (!self || m_generation != started)
        co_return; // a refresh took over; its answer is the one that counts
    if (!failure.isEmpty())
        toast::showToastFail(failure);
    setLoadingMore(false);
}

void PagedListModel::pageApplied(int page, bool hasMorePages)
{
    if (page == m_page && hasMorePages == m_hasMorePages)
        return updateDisplay();
    m_page = page;
    m_hasMorePages = hasMorePages;
    emit pageChanged();
    updateDisplay();
}

void PagedListModel::setLoading(bool loading)
{
    if (loading == m_loading)
        return;
    m_loading = loading;
    emit loadingChanged();
    updateDisplay();
}

void PagedListModel::setLoadingMore(bool loadingMore)
{
    if (loadingMore == m_loadingMore)
        return;
    m_loadingMore = loadingMore;
    emit loadingMoreChanged();
}

void PagedListModel::setErrorText(const QString &text)
{
    if (text == m_errorText)
        return;
    m_errorText = text;
    emit errorTextChanged();
    updateDisplay();
}
