#pragma once

#include "modules/shop/product.h"
#include "modules/test/test_records.h"
#include "screens/category_tabs/category_tabs.h"
#include "ui/paged_list.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace analysis {

// A topic's progress (a fraction: 1 is every question done) in whole percent. The fraction is
// first taken in integer thousandths and then rounded half up, so 0.285 reads 29 and 0.456 reads
// 46 whatever error the floating-point product carries.
int progressPercent(double progress);

// Where a practice run starts: the questions of one topic, and a package's bookmarked questions.
// Empty when there is nothing to start (an id that is not positive, an empty slug).
QString topicLocation(qint64 topicId);
QString favoritesLocation(const QString &productSlug);

} // namespace analysis

// The topic-analysis and bookmarked-question screens: the catalogue's categories, one tab each,
// on the screens' own colour.
class StudyTabsController : public CategoryTabsController
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit StudyTabsController(QObject *parent = nullptr);
};

// One category's practised topics with the progress in each, ten at a time. Loads again whenever a
// question changed on the service, so a finished run shows its progress.
class AnalysisTabModel : public PagedList<Tags>
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qint64 categoryId READ categoryId WRITE setCategoryId NOTIFY categoryIdChanged)

public:
    explicit AnalysisTabModel(QObject *parent = nullptr);

    qint64 categoryId() const { return m_tab.categoryId(); }
    void setCategoryId(qint64 id);
    // Starts the first load once; later calls do nothing.
    Q_INVOKABLE void start();
    // A practice run of one topic's questions.
    Q_INVOKABLE void openTopic(qint64 topicId);
    // The card's percentage (see analysis::progressPercent).
    Q_INVOKABLE static int percent(double progress) { return analysis::progressPercent(progress); }

signals:
    void categoryIdChanged();

protected:
    QCoro::Task<Tags> fetch(int page) override;

private:
    CategoryTab m_tab{[this] { refresh(); }};
};

// One category's packages holding bookmarked questions, with their counts, ten at a time. Loads
// again whenever a question changed on the service (a bookmark set or taken away included).
class FavoriteTestTabModel : public PagedList<Products>
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qint64 categoryId READ categoryId WRITE setCategoryId NOTIFY categoryIdChanged)

public:
    explicit FavoriteTestTabModel(QObject *parent = nullptr);

    qint64 categoryId() const { return m_tab.categoryId(); }
    void setCategoryId(qint64 id);
    // Starts the first load once; later calls do nothing.
    Q_INVOKABLE void start();
    // A practice run of the package's bookmarked questions.
    Q_INVOKABLE void openFavorites(const QString &productSlug);

signals:
    void categoryIdChanged();

protected:
    QCoro::Task<Products> fetch(int page) override;

private:
    CategoryTab m_tab{[this] { refresh(); }};
};
