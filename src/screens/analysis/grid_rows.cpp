/*
 * Presents a flat source model as rows of up to m_columns items and turns the source's signals
 * into row signals of its own. Items appended at the end are announced as changed and inserted
 * rows, while removals, moves, layout changes and insertions elsewhere rebuild everything through
 * reset(). m_rows holds the row count last told to the view, while data() reads the items from the
 * source on demand.
 */
#include "screens/analysis/grid_rows.h"

#include <QVariantList>

#include <algorithm>

void GridRows::setSource(QAbstractItemModel *source)
{
    if (source == m_source)
        return;
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    m_source = source;
    if (m_source) {
        connect(m_source, &QAbstractItemModel::modelReset, this, &GridRows::reset);
        connect(m_source, &QAbstractItemModel::layoutChanged, this, &GridRows::reset);
        connect(m_source, &QAbstractItemModel::rowsRemoved, this, &GridRows::reset);
        connect(m_source, &QAbstractItemModel::rowsMoved, this, &GridRows::reset);
        connect(m_source, &QAbstractItemModel::rowsInserted, this,
                [this](const QModelIndex &parent, int first, int last) {
                    // Only top-level items are laid out in rows, so insertions below an item are
                    // ignored.
                    if (!parent.isValid())
                        itemsInserted(first, last);
                });
        connect(
            m_source, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &from, const QModelIndex &to) { itemsChanged(from.row(), to.row()); });
    }
    reset();
    emit sourceChanged();
}

void GridRows::setColumns(int columns)
{
    // At least one column, because the row arithmetic divides by m_columns.
    columns = std::max(1, columns);
    if (columns == m_columns)
        return;
    m_columns = columns;
    reset();
    emit columnsChanged();
}

void GridRows::setItemRole(const QByteArray &role)
{
    if (role == m_itemRole)
        return;
    m_itemRole = role;
    reset();
    emit itemRoleChanged();
}

int GridRows::sourceCount() const
{
    return m_source ? m_source->rowCount() : 0;
}

int GridRows::sourceRole() const
{
    if (!m_source)
        return -1;
    const QHash<int, QByteArray> names = m_source->roleNames();
    for (auto it = names.cbegin(); it != names.cend(); ++it)
        if (it.value() == m_itemRole)
            return it.key();
    return -1;
}

void GridRows::reset()
{
    beginResetModel();
    m_rows = rowsFor(sourceCount());
    endResetModel();
}

// Items added at the end fill the last row first, then come as new rows; the rows already
// shown keep their delegates (and the view its place).
void GridRows::itemsInserted(int first, int last)
{
    // The source has already grown when rowsInserted arrives, so this count includes the new
    // items.
    const int count = sourceCount();
    if (last != count - 1) { // not at the end: the rows shift
        reset();
        return;
    }
    const int before = m_rows;
    const int after = rowsFor(count);
    // With 3 columns and 4 items, adding items 4 to 7 gives before 2, after 3 and touched 1: row 1
    // is announced as changed and row 2 as new. With 6 items the last row was full, touched is 2,
    // and rows are only inserted.
    const int touched = first / m_columns;
    if (touched < before)
        emit dataChanged(index(touched), index(before - 1));
    if (after > before) {
        beginInsertRows({}, before, after - 1);
        m_rows = after;
        endInsertRows();
    }
}

void GridRows::itemsChanged(int first, int last)
{
    // An invalid index from the source has row -1 and is dropped here.
    if (first < 0 || last < first || m_rows == 0)
        return;
    // Clamped to the rows already announced, so the view is not told about a row it does not know.
    emit dataChanged(index(std::min(first / m_columns, m_rows - 1)),
                     index(std::min(last / m_columns, m_rows - 1)));
}

int GridRows::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

QVariant GridRows::data(const QModelIndex &index, int role) const
{
    if (!m_source || !index.isValid() || index.row() >= m_rows)
        return {};
    const int first = index.row() * m_columns;
    if (role == FirstRole)
        return first;
    if (role != ItemsRole)
        return {};
    const int itemRole = sourceRole();
    QVariantList items;
    // The last row may be short: 8 items in 3 columns leave row 2 with items 6 and 7.
    const int end = std::min(first + m_columns, sourceCount());
    for (int i = first; i < end; ++i)
        items << m_source->data(m_source->index(i, 0), itemRole);
    return items;
}

QHash<int, QByteArray> GridRows::roleNames() const
{
    return {{ItemsRole, "items"}, {FirstRole, "first"}};
}

bool GridRows::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && m_source && m_source->canFetchMore({});
}

void GridRows::fetchMore(const QModelIndex &parent)
{
    if (!parent.isValid() && m_source)
        m_source->fetchMore({});
}
