#pragma once

#include "modules/test/test_records.h"
#include "modules/test/test_state.h"

#include <QCoroTask>
#include <QString>

#include <optional>

// The practice question endpoints. Each is one request through the service client; failures
// (service errors, malformed answers, an id that cannot be a path segment) pass up unchanged. The
// calls that change a question on the service post TestUpdatedEvent once the service accepted
// them, so lists that show progress reload.
namespace test_repository {

// One page of questions of a practice source. The topic and law sources send no package slug;
// objectId (a topic or legal-text id) only when given.
QCoro::Task<Tests> getTests(QString productSlug, std::optional<QString> objectId, TestState state,
                            int page = 1);

// A question with its explained answer; the id comes from a navigation path.
QCoro::Task<TestDetails> getTest(QString id);

// Reports an answer as right or wrong; the service moves the question between its boxes.
QCoro::Task<> updateTest(Test test, bool correct, TestState state);

// Drops the question from the repetition cycle of that source.
QCoro::Task<> removeTest(Test test, TestState state);

// Ten topics of a category with the user's progress in each.
QCoro::Task<Tags> getAnalysis(qint64 category, int page = 1);

} // namespace test_repository
