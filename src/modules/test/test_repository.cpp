#include "modules/test/test_repository.h"

#include "services/api_client.h"
#include "services/api_path.h"
#include "services/event_bus.h"
#include "services/json_read.h"

using namespace Qt::StringLiterals;

namespace test_repository {

namespace {

// Sent with the topics query only; testsQuery() names no page size.
constexpr int kPerPage = 10;

// Queries and bodies are built outside the coroutines: g++ 12 rejects braced initialisers with
// string literals in a co_await expression.
QueryParameters testsQuery(const QString &productSlug, const std::optional<QString> &objectId,
                           TestState state, int page)
{
    // State topic with objectId "12" and page 2 sends page, state and objectId, and no
    // productSlug.
    QueryParameters query{{u"page"_s, page}, {u"state"_s, wire_enum::wireText(state)}};
    // A topic or a legal text spans packages: those sources name no package at all.
    if (state != TestState::topic && state != TestState::law)
        query.append({u"productSlug"_s, productSlug});
    if (objectId)
        query.append({u"objectId"_s, *objectId});
    return query;
}

QueryParameters analysisQuery(qint64 category, int page)
{
    return {{u"page"_s, page}, {u"perPage"_s, kPerPage}, {u"category"_s, category}};
}

QJsonObject updateBody(bool correct, TestState state)
{
    return {{"correct"_L1, correct}, {"state"_L1, wire_enum::wireText(state)}};
}

QJsonObject removeBody(TestState state)
{
    return {{"state"_L1, wire_enum::wireText(state)}};
}

QString testPath(qint64 id)
{
    return u"tests/"_s + api_path::segment(id);
}

QJsonObject answerObject(const ApiResponse &response)
{
    return json_read::asObject(response.data, "answer"_L1);
}

} // namespace

// Parameters are taken by value so that they live in the coroutine frame while the request is
// suspended; a reference could outlive the caller's object.
QCoro::Task<Tests> getTests(QString productSlug, std::optional<QString> objectId, TestState state, int page)
{
    const ApiResponse response = co_await apiGet(u"tests"_s, testsQuery(productSlug, objectId, state, page));
    co_return Tests::fromJson(answerObject(response));
}

QCoro::Task<TestDetails> getTest(QString id)
{
    const ApiResponse response = co_await apiGet(u"tests/"_s + api_path::idSegment(id));
    // A single question sits one level deeper than a page, under "data" inside the answer.
    co_return TestDetails::fromJson(json_read::requireObject(answerObject(response), "data"_L1));
}

QCoro::Task<> updateTest(Test test, bool correct, TestState state)
{
    // The answer says nothing the client needs, but it must be the service's: an object.
    answerObject(co_await apiPut(testPath(test.id), updateBody(correct, state)));
    eventBus().post<TestUpdatedEvent>();
}

QCoro::Task<> removeTest(Test test, TestState state)
{
    answerObject(co_await apiDelete(testPath(test.id), removeBody(state)));
    eventBus().post<TestUpdatedEvent>();
}

QCoro::Task<Tags> getAnalysis(qint64 category, int page)
{
    const ApiResponse response = co_await apiGet(u"topics"_s, analysisQuery(category, page));
    co_return Tags::fromJson(answerObject(response));
}

} // namespace test_repository
