#pragma once

#include "modules/shop/content.h"
#include "modules/test/test_records.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QQmlParserStatus>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace test_details {

// The contents of a question's details in the order its opener asked for: "answer" puts the
// answer first, then the legal texts, then the summary; "summary" puts the summary first, then
// the legal texts, then the answer; "laws", nothing or anything else puts the legal texts first,
// then the summary, then the answer. Missing legal texts or summary are left out.
QList<Content> orderedContents(const TestDetails &details, const QString &type);

} // namespace test_details

// The answer screen of one question ("/test/details/:slug?type="): loads the question for its
// slug and orders its contents for its type, again whenever either changes. A slug that is not a
// positive integer is refused before any request and shows the error view. It counts as loading
// from the start, so the screen shows its placeholder until the first answer has come.
class TestDetailsController : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(QString slug READ slug WRITE setSlug NOTIFY argumentsChanged)
    Q_PROPERTY(QString type READ type WRITE setType NOTIFY argumentsChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
    Q_PROPERTY(bool loaded READ loaded NOTIFY stateChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY stateChanged)
    // The ordered contents, as Content values.
    Q_PROPERTY(QVariantList contents READ contentList NOTIFY stateChanged)

public:
    explicit TestDetailsController(QObject *parent = nullptr) : QObject(parent) {}

    const QString &slug() const { return m_slug; }
    void setSlug(const QString &slug);
    const QString &type() const { return m_type; }
    void setType(const QString &type);
    bool loading() const { return m_loading; }
    bool loaded() const { return m_loaded; }
    const QString &errorText() const { return m_errorText; }
    const QList<Content> &contents() const { return m_contents; }
    QVariantList contentList() const;

    // Loads again (the error view's retry).
    Q_INVOKABLE void fetch();

    void classBegin() override {}
    // A screen opened without arguments still loads once (and fails), rather than wait forever.
    void componentComplete() override { argumentsSet(); }

signals:
    void argumentsChanged();
    void stateChanged();

private:
    QCoro::Task<> _getDetails(QString slug, QString type, int generation);
    void argumentsSet();

    QString m_slug;
    QString m_type;
    QList<Content> m_contents;
    QString m_errorText;
    bool m_loading = true;
    bool m_loaded = false;
    bool m_pending = false; // a load is due once both arguments had their first value
    int m_generation = 0;   // a newer load makes the answers of older ones stale
};
