#pragma once

#include "services/task_wait.h"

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
