#pragma once

#include <QCoroTask>
#include <QEventLoop>

#include <exception>
#include <optional>

// Runs the event loop until the task has finished, then returns its result or rethrows its
// exception. For start-up and tests; screens always co_await instead.
// (QCoro::waitFor() never returns when the awaited task throws, hence our own.)
namespace task_wait_detail {
template <typename T>
QCoro::Task<> capture(QCoro::Task<T> task, std::optional<T> &result, std::exception_ptr &error, bool &done,
                      QEventLoop &loop)
{
    try {
        result.emplace(co_await std::move(task));
    } catch (...) {
        error = std::current_exception();
    }
    done = true;
    loop.quit();
}

inline QCoro::Task<> captureVoid(QCoro::Task<> task, std::exception_ptr &error, bool &done, QEventLoop &loop)
{
    try {
        co_await std::move(task);
    } catch (...) {
        error = std::current_exception();
    }
    done = true;
    loop.quit();
}
} // namespace task_wait_detail

template <typename T> T waitForTask(QCoro::Task<T> task)
{
    QEventLoop loop;
    std::exception_ptr error;
    bool done = false;
    if constexpr (std::is_void_v<T>) {
        auto runner = task_wait_detail::captureVoid(std::move(task), error, done, loop);
        if (!done)
            loop.exec();
        if (error)
            std::rethrow_exception(error);
    } else {
        std::optional<T> result;
        auto runner = task_wait_detail::capture(std::move(task), result, error, done, loop);
        if (!done)
            loop.exec();
        if (error)
            std::rethrow_exception(error);
        return std::move(*result);
    }
}
