#pragma once

#include "modules/shop/content.h"
#include "ui/paged_list.h"

#include <QCoroTask>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The bookmark screen: the catalogue's categories, one tab each.
class FavoriteListController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY stateChanged)
    Q_PROPERTY(QVariantList categories READ categories NOTIFY stateChanged)

public:
    explicit FavoriteListController(QObject *parent = nullptr);

    bool loading() const { return m_loading; }
    const QString &errorText() const { return m_errorText; }
    const QVariantList &categories() const { return m_categories; }

    Q_INVOKABLE void retry();

signals:
    void stateChanged();

private:
    QCoro::Task<> load();

    bool m_loading = false;
    QString m_errorText;
    QVariantList m_categories;
};

// One category's bookmarked contents; loads again whenever a bookmark or note changed.
class FavoriteTabModel : public PagedList<Contents>
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qint64 categoryId READ categoryId WRITE setCategoryId NOTIFY categoryIdChanged)

public:
    explicit FavoriteTabModel(QObject *parent = nullptr);

    qint64 categoryId() const { return m_categoryId; }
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
    qint64 m_categoryId = 0;
    bool m_started = false;
};
