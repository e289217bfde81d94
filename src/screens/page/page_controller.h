#pragma once

#include "modules/config/config_records.h"

#include <QCoroTask>
#include <QObject>
#include <QtQml/qqmlregistration.h>

// One static page: loads it for the slug it is given and again whenever the slug changes.
class PageController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString slug READ slug WRITE setSlug NOTIFY slugChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
    Q_PROPERTY(bool loaded READ loaded NOTIFY stateChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY stateChanged)
    Q_PROPERTY(QString title READ title NOTIFY stateChanged)
    Q_PROPERTY(QString body READ body NOTIFY stateChanged)

public:
    explicit PageController(QObject *parent = nullptr) : QObject(parent) {}

    const QString &slug() const { return m_slug; }
    void setSlug(const QString &slug);
    bool loading() const { return m_loading; }
    bool loaded() const { return m_page.has_value(); }
    const QString &errorText() const { return m_errorText; }
    QString title() const { return m_page ? m_page->title : QString(); }
    // The page's HTML; empty when the page has none.
    QString body() const { return m_page ? m_page->description.value_or(QString()) : QString(); }

    // Loads the page again (the error view's retry).
    Q_INVOKABLE void fetch();

signals:
    void slugChanged();
    void stateChanged();

private:
    QCoro::Task<> load(QString slug, int generation);

    QString m_slug;
    std::optional<PageInfo> m_page;
    QString m_errorText;
    bool m_loading = false;
    int m_generation = 0; // a newer request makes the answers of older ones stale
};
