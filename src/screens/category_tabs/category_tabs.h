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
    // The tab a sideways swipe over the body leads to from `index`, out of `count`: the next one
    // when the finger moved towards the reading end's opposite (to the right, in this right-to-left
    // layout), the previous one the other way; nothing past either end. A swipe counts from a
    // fifth of the width, or a quick flick of at least 600 px/s.
    Q_INVOKABLE static int swipeTarget(int index, int count, qreal distance, qreal velocity, qreal width);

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
