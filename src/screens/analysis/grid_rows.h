#pragma once

#include <QAbstractListModel>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

// A list's items in rows of `columns`, for a grid whose cells keep their own heights (a ListView
// of rows; a GridView gives every cell one height). Each row holds its items' values under
// "items" and the position of its first item under "first". Paging is the source's: the view
// asking this model for more asks the source.
class GridRows : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QAbstractItemModel *source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(int columns READ columns WRITE setColumns NOTIFY columnsChanged)
    // The source's role whose values the rows hold (its "item" role unless told).
    Q_PROPERTY(QByteArray itemRole READ itemRole WRITE setItemRole NOTIFY itemRoleChanged)

public:
    enum Role { ItemsRole = Qt::UserRole + 1, FirstRole };

    explicit GridRows(QObject *parent = nullptr) : QAbstractListModel(parent) {}

    QAbstractItemModel *source() const { return m_source; }
    void setSource(QAbstractItemModel *source);
    int columns() const { return m_columns; }
    void setColumns(int columns);
    const QByteArray &itemRole() const { return m_itemRole; }
    void setItemRole(const QByteArray &role);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

signals:
    void sourceChanged();
    void columnsChanged();
    void itemRoleChanged();

private:
    int rowsFor(int items) const { return items <= 0 ? 0 : (items + m_columns - 1) / m_columns; }
    int sourceCount() const;
    int sourceRole() const;
    void reset();
    void itemsInserted(int first, int last);
    void itemsChanged(int first, int last);

    QPointer<QAbstractItemModel> m_source;
    int m_columns = 1;
    int m_rows = 0; // rows as last announced to the view
    QByteArray m_itemRole = "item";
};
