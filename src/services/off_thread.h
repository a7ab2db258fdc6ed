#pragma once

#include <QFuture>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>

#include <exception>
#include <memory>
#include <optional>
#include <type_traits>

namespace quorvane {

// Answers larger than this are decoded and read on a worker thread: parsing a
// few megabytes of JSON takes longer than a frame, and the window must keep
// painting meanwhile. Smaller ones are read at once (a thread hop costs more
// than the work).
inline constexpr qsizetype offThreadAnswerBytes = 256 * 1024;

// Runs `work` (a callable taking nothing, held by value) on the global thread
// pool when `large`, else right here; returns its value or raises what it
// raised, on the calling thread either way. The value travels as a value:
// nothing of the worker's is shared afterwards.
template<typename Work>
QCoro::Task<std::invoke_result_t<Work &>> runOffThreadIf(bool large, Work work)
{
    using Result = std::invoke_result_t<Work &>;
    if (!large)
        co_return work();
    struct Outcome
    {
        std::optional<Result> value;
        std::exception_ptr error;
    };
    // A pointer travels through the future, so the value is never copied.
    QFuture<std::shared_ptr<Outcome>> future = QtConcurrent::run([work = std::move(work)]() mutable {
        auto outcome = std::make_shared<Outcome>();
        try {
            outcome->value.emplace(work());
        } catch (...) {
            outcome->error = std::current_exception();
        }
        return outcome;
    });
    const std::shared_ptr<Outcome> outcome = co_await future;
    if (outcome->error)
        std::rethrow_exception(outcome->error);
    co_return std::move(*outcome->value);
}

} // namespace quorvane
