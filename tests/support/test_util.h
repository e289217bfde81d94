#pragma once

#include "services/api_client.h"
#include "services/task_wait.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTest>

// Awaits a task in a nested event loop; returns its value or rethrows.
template <typename T> T await(QCoro::Task<T> task)
{
    return waitForTask(std::move(task));
}

// Awaits a task that must fail with E and returns the exception for inspection.
template <typename E, typename T> E awaitFailure(QCoro::Task<T> task)
{
    try {
        waitForTask(std::move(task));
    } catch (const E &error) {
        return error;
    } catch (const std::exception &other) {
        QTest::qFail(("unexpected exception: " + std::string(other.what())).c_str(), __FILE__, __LINE__);
        throw;
    }
    QTest::qFail("the task did not fail", __FILE__, __LINE__);
    throw std::logic_error("the task did not fail");
}

// Runs the event loop until no request of the service client is under way. A coroutine that awaits
// a reply resumes only when the reply finishes: a test that ends in the middle of a request leaves
// it suspended for good, and the sanitizer build reports its frames as leaked.
inline bool settleRequests(int timeoutMs = 10000)
{
    const QNetworkAccessManager &network = ApiClient::instance().network();
    return QTest::qWaitFor([&] { return network.findChildren<QNetworkReply *>().isEmpty(); }, timeoutMs);
}
