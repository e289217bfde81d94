#pragma once

#include "modules/shop/product.h"
#include "screens/category_tabs/category_tabs.h"
#include "ui/paged_list.h"

#include <QCoroTask>
#include <QObject>
#include <QtQml/qqmlregistration.h>

// The practice dashboard: the catalogue's categories, one tab each, and the shortcuts of its bar.
// The categories load once, when the dashboard is created, and again only through retry().
class DashboardController : public CategoryTabsController
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool planMode READ planMode NOTIFY planModeChanged)

public:
    explicit DashboardController(QObject *parent = nullptr);

    bool planMode() const;

    Q_INVOKABLE void openPlan();
    Q_INVOKABLE void openLeaderboard();
    Q_INVOKABLE void openSupport();
    // A package's practice screen, and its media list.
    Q_INVOKABLE void openTests(const QString &slug);
    Q_INVOKABLE void openMedia(const QString &slug);

signals:
    void planModeChanged();

private:
    bool m_planMode = false;
};

// One category's packages with questions due today: in plan mode what the plan schedules for
// today, otherwise what the learning method has due. The mode is read at each request. Refreshes
// when a question changed on the service and when the plan mode changes.
class CategoryTabModel : public PagedList<Products>
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qint64 categoryId READ categoryId WRITE setCategoryId NOTIFY categoryIdChanged)

public:
    explicit CategoryTabModel(QObject *parent = nullptr);

    qint64 categoryId() const { return m_tab.categoryId(); }
    void setCategoryId(qint64 id);
    // Starts the first load once; later calls do nothing (the tab was already shown).
    Q_INVOKABLE void start();

signals:
    void categoryIdChanged();

protected:
    QCoro::Task<Products> fetch(int page) override;

private:
    CategoryTab m_tab{[this] { refresh(); }};
    bool m_planMode = false;
};
