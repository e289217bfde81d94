#pragma once

#include <QAbstractListModel>
#include <QCoroTask>
#include <QHash>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <algorithm>
#include <optional>
#include <utility>

// The one paging contract of every list screen: a list model of typed records with refresh(),
// loadMore(), loading, loadingMore, errorText and hasMorePages.
//
// - A failed first page shows its text in errorText (the view shows the error view, whose retry
//   refreshes); a failed later page shows the failure toast and changes nothing else.
// - A refresh asked for while a refresh runs is kept and runs once when it ends, so an event that
//   asks for fresh data is never lost.
// - A refresh makes a load-more still in flight stale: its answer is dropped, so no page is
//   skipped or repeated.
// - A refreshed page updates the rows in place (dataChanged), inserting or removing only at the
//   end, so a view keeps its scroll position and its delegates; one record changed elsewhere
//   updates its own row (replaceItem()).
// - Views page through Qt's canFetchMore()/fetchMore(), which ListView and GridView call when the
//   last delegate is created (within the view's cacheBuffer of the visible end) — also while the
//   content does not fill the view; the "show more" cell calls loadMore().
class PagedListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_NAMED_ELEMENT(PagedList)
    QML_UNCREATABLE("a base of the list models")
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(bool loadingMore READ loadingMore NOTIFY loadingMoreChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorTextChanged)
    Q_PROPERTY(bool hasMorePages READ hasMorePages NOTIFY pageChanged)
    Q_PROPERTY(int page READ page NOTIFY pageChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(Display display READ display NOTIFY displayChanged)

public:
    // What the view shows, first match wins: the error view, the loading placeholder, the items,
    // the empty view.
    enum class Display { Error, Loading, Items, Empty };
    Q_ENUM(Display)
    enum Role { ItemRole = Qt::UserRole + 1 };

    explicit PagedListModel(QObject *parent = nullptr);

    bool loading() const { return m_loading; }
    bool loadingMore() const { return m_loadingMore; }
    const QString &errorText() const { return m_errorText; }
    bool hasMorePages() const { return m_hasMorePages; }
    int page() const { return m_page; }
    int count() const { return rowCount(); }
    Display display() const;

    Q_INVOKABLE void refresh();
    Q_INVOKABLE void loadMore();

    QHash<int, QByteArray> roleNames() const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

signals:
    void loadingChanged();
    void loadingMoreChanged();
    void errorTextChanged();
    void pageChanged();
    void countChanged();
    void displayChanged();

protected:
    // The typed part: request a page and take its answer (page 1 replaces the rows, a later page
    // adds to them), unless the answer has become stale; and whether any answer came yet.
    virtual QCoro::Task<> requestPage(int page) = 0;
    virtual bool hasPage() const = 0;

    // For the typed part, after it applied an answer.
    void pageApplied(int page, bool hasMorePages);
    // The generation a request started in; an answer from an older one is stale.
    quint64 generation() const { return m_generation; }

private:
    QCoro::Task<> runRefresh();
    QCoro::Task<> runLoadMore();
    void setLoading(bool loading);
    void setLoadingMore(bool loadingMore);
    void setErrorText(const QString &text);
    void updateDisplay();

    bool m_loading = false;
    bool m_loadingMore = false;
    bool m_refreshPending = false;
    QString m_errorText;
    bool m_hasMorePages = false;
    int m_page = 0;
    quint64 m_generation = 0;
    Display m_display = Display::Loading;
};

// A paged list of one page record type: PageRecord has `data` (a QList of records that have an
// `id`) and `hasMorePages`. Subclasses say only which request to make, in fetch().
template <typename PageRecord> class PagedList : public PagedListModel
{
public:
    using Item = typename decltype(PageRecord::data)::value_type;

    using PagedListModel::PagedListModel;

    const QList<Item> &items() const { return m_items; }
    // The newest answer without its items (its totals are the list's), if any came.
    const std::optional<PageRecord> &lastPage() const { return m_lastPage; }

    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_items.size());
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid) ||
            role != ItemRole)
            return {};
        return QVariant::fromValue(m_items[index.row()]);
    }

    // The row of the record with that id, or -1.
    int rowOf(qint64 id) const { return m_rows.value(id, -1); }

    // Puts a record changed elsewhere (a bookmark, a box) into its row; false when it is not listed.
    bool replaceItem(const Item &item)
    {
        const int row = rowOf(item.id);
        if (row < 0)
            return false;
        if (!(m_items[row] == item)) {
            m_items[row] = item;
            emit dataChanged(index(row), index(row), {ItemRole});
        }
        return true;
    }

    // Takes a record out of the shown list at once (the paging fields stay); false when it is not
    // listed.
    bool removeItem(qint64 id)
    {
        const int row = rowOf(id);
        if (row < 0)
            return false;
        beginRemoveRows({}, row, row);
        m_items.removeAt(row);
        endRemoveRows();
        reindex();
        return true;
    }

    // Puts a record that appeared elsewhere (one the user just sent) in the first row at once (the
    // paging fields stay); false when it is already listed.
    bool prependItem(const Item &item)
    {
        if (rowOf(item.id) >= 0)
            return false;
        beginInsertRows({}, 0, 0);
        m_items.prepend(item);
        endInsertRows();
        reindex();
        return true;
    }

protected:
    virtual QCoro::Task<PageRecord> fetch(int page) = 0;

    QCoro::Task<> requestPage(int page) override
    {
        QPointer<PagedList> self(this);
        const quint64 started = generation();
        PageRecord answer = co_await fetch(page);
        if (!self || self->generation() != started)
            co_return; // the list is gone, or a refresh has started since
        self->apply(std::move(answer), page);
    }

    bool hasPage() const override { return m_lastPage.has_value(); }

private:
    void apply(PageRecord answer, int page)
    {
        QList<Item> next = std::exchange(answer.data, {});
        const bool more = answer.hasMorePages;
        m_lastPage = std::move(answer);
        if (page == 1)
            replaceRows(std::move(next));
        else if (!next.isEmpty())
            appendRows(std::move(next));
        reindex();
        pageApplied(page, more);
    }

    // Rows present before and after change in place; only the tail is inserted or removed.
    void replaceRows(QList<Item> next)
    {
        const int common = int(std::min(m_items.size(), next.size()));
        for (int row = 0; row < common; ++row) {
            if (!(m_items[row] == next[row])) {
                m_items[row] = next[row];
                emit dataChanged(index(row), index(row), {ItemRole});
            }
        }
        if (next.size() < m_items.size()) {
            beginRemoveRows({}, common, int(m_items.size()) - 1);
            m_items.resize(common);
            endRemoveRows();
        } else if (next.size() > m_items.size()) {
            appendRows(next.mid(common));
        }
    }

    void appendRows(QList<Item> more)
    {
        beginInsertRows({}, int(m_items.size()), int(m_items.size() + more.size()) - 1);
        m_items.append(std::move(more));
        endInsertRows();
    }

    void reindex()
    {
        m_rows.clear();
        m_rows.reserve(m_items.size());
        for (int row = 0; row < m_items.size(); ++row)
            m_rows.insert(m_items[row].id, row);
    }

    std::optional<PageRecord> m_lastPage;
    QList<Item> m_items;
    QHash<qint64, int> m_rows;
};
