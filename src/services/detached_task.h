#pragma once

#include <QCoroTask>

#include <exception>

// Work that nobody awaits: a request whose answer is not needed, a handler that runs on after the
// event that started it. startDetached() keeps the task running to its end and logs an exception
// that escapes it (an unawaited QCoro task would drop it silently). The label names the work in
// that log line.
namespace detached_detail {
void reportEscaped(const char *label, const std::exception_ptr &error);

template <typename T> QCoro::Task<> runToEnd(QCoro::Task<T> task, const char *label)
{
    try {
        co_await std::move(task);
    } catch (...) {
        reportEscaped(label, std::current_exception());
    }
}
} // namespace detached_detail

template <typename T> void startDetached(QCoro::Task<T> task, const char *label)
{
    // The wrapper's frame owns the task until it ends; dropping the wrapper's own handle lets it
    // run on by itself and free itself when done.
    auto wrapper = detached_detail::runToEnd(std::move(task), label);
    Q_UNUSED(wrapper);
}
