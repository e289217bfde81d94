#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>

// The catalogue's categories of a screen that shows one tab per category. They load when the
// controller is made and again only through retry().
class CategoryTabsController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY stateChanged)
    Q_PROPERTY(QVariantList categories READ categories NOTIFY stateChanged)

public:
    explicit CategoryTabsController(QObject *parent = nullptr);

    bool loading() const { return m_loading; }
    const QString &errorText() const { return m_errorText; }
    const QVariantList &categories() const { return m_categories; }

    // Loads the categories again, unless a load runs.
    Q_INVOKABLE void retry();

signals:
    void stateChanged();

private:
    QCoro::Task<> load();

    bool m_loading = false;
    QString m_errorText;
    QVariantList m_categories;
};

// What every category tab's list shares: the category it shows, and a first load only once the
// tab is first shown. The list gives the refresh to run.
class CategoryTab
{
public:
    explicit CategoryTab(std::function<void()> refresh) : m_refresh(std::move(refresh)) {}

    qint64 categoryId() const { return m_categoryId; }
    // False when the id is the same; another category of a tab already shown loads again.
    bool setCategoryId(qint64 id);
    // The tab is shown: the first call loads, later ones do nothing.
    void start();
    bool started() const { return m_started; }
    // Something the list shows changed elsewhere: a tab already shown loads again.
    void refreshIfStarted();

private:
    std::function<void()> m_refresh;
    qint64 m_categoryId = 0;
    bool m_started = false;
};
