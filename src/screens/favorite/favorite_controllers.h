#pragma once

#include "modules/shop/content.h"
#include "screens/category_tabs/category_tabs.h"
#include "ui/paged_list.h"

#include <QCoroTask>
#include <QObject>
#include <QtQml/qqmlregistration.h>

// The bookmark screen: the catalogue's categories, one tab each.
class FavoriteListController : public CategoryTabsController
{
    Q_OBJECT
    QML_ELEMENT

public:
    using CategoryTabsController::CategoryTabsController;
};

// One category's bookmarked contents; loads again whenever a bookmark or note changed.
class FavoriteTabModel : public PagedList<Contents>
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qint64 categoryId READ categoryId WRITE setCategoryId NOTIFY categoryIdChanged)

public:
    explicit FavoriteTabModel(QObject *parent = nullptr);

    qint64 categoryId() const { return m_tab.categoryId(); }
    void setCategoryId(qint64 id);
    // Starts the first load once; later calls do nothing.
    Q_INVOKABLE void start();
    // A card whose bookmark went off leaves the list at once.
    Q_INVOKABLE void bookmarkChanged(qint64 id, bool favorite);
    // The questions of a law ("تثبیت در ذهن").
    Q_INVOKABLE void openLawTests(qint64 id);

signals:
    void categoryIdChanged();

protected:
    QCoro::Task<Contents> fetch(int page) override;

private:
    CategoryTab m_tab{[this] { refresh(); }};
};
