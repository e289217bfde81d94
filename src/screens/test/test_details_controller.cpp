/*
 * Loads the details of one question and offers them to QML as an ordered list. Setting the slug or
 * the type queues a load through argumentsSet(); fetch() then clears the visible state and starts
 * _getDetails(), which publishes its result only if no newer load has begun. The generation number
 * ties the two together: fetch() raises it, and the coroutine compares its own copy after the
 * wait.
 */
#include "screens/test/test_details_controller.h"

#include "modules/test/test_repository.h"
#include "services/api_path.h"
#include "services/app_exception.h"
#include "services/detached_task.h"

#include <QPointer>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace test_details {

QList<Content> orderedContents(const TestDetails &details, const QString &type)
{
    const QList<Content> laws = details.laws.value_or(QList<Content>());
    QList<Content> summary;
    if (details.summary)
        summary << *details.summary;
    // With one answer, two legal texts and a summary, "answer" gives answer, text, text, summary,
    // and "summary" gives summary, text, text, answer.
    if (type == "answer"_L1)
        return QList<Content>{details.answer} + laws + summary;
    if (type == "summary"_L1)
        return summary + laws + QList<Content>{details.answer};
    return laws + summary + QList<Content>{details.answer};
}

} // namespace test_details

void TestDetailsController::setSlug(const QString &slug)
{
    if (slug == m_slug)
        return;
    m_slug = slug;
    emit argumentsChanged();
    argumentsSet();
}

void TestDetailsController::setType(const QString &type)
{
    if (type == m_type)
        return;
    m_type = type;
    emit argumentsChanged();
    argumentsSet();
}

// Both arguments usually arrive one after the other when the screen is created: one load, on the
// next turn of the event loop, serves both.
void TestDetailsController::argumentsSet()
{
    // The queued load reads m_slug and m_type when it runs, so it picks up this change too.
    if (m_pending)
        return;
    m_pending = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before fetch(), which emits stateChanged: an argument set by a handler of that
        // signal then queues another load.
        m_pending = false;
        fetch();
    });
}

QVariantList TestDetailsController::contentList() const
{
    QVariantList list;
    list.reserve(m_contents.size());
    for (const Content &content : m_contents)
        list << QVariant::fromValue(content);
    return list;
}

void TestDetailsController::fetch()
{
    // Raised even when the arguments are unchanged, as on a retry, so two requests for the same
    // question cannot both publish.
    ++m_generation;
    m_loading = true;
    m_loaded = false;
    m_errorText.clear();
    m_contents.clear();
    emit stateChanged();
    startDetached(_getDetails(m_slug, m_type, m_generation), "_getDetails");
}

// The arguments are taken by value so that the coroutine keeps its own copies across the wait,
// whatever the setters do to the members meanwhile.
QCoro::Task<> TestDetailsController::_getDetails(QString slug, QString type, int generation)
{
    QPointer<TestDetailsController> self(this);
    QList<Content> contents;
    QString failure;
    bool ok = false;
    try {
        // Refused here, before any request, unless it is a positive integer.
        api_path::idSegment(slug);
        const TestDetails details = co_await test_repository::getTest(slug);
        contents = test_details::orderedContents(details, type);
        ok = true;
    } catch (...) {
        failure = ::errorText(std::current_exception());
    }
    // The pointer is tested first because m_generation can be read only while the object exists.
    if (!self || generation != m_generation) // the screen is gone, or other arguments were set
        co_return;
    m_loading = false;
    m_loaded = ok;
    m_contents = std::move(contents);
    m_errorText = ok ? QString() : failure;
    emit stateChanged();
}
