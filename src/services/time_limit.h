#pragma once

#include "services/timeout_error.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QTimer>

#include <chrono>
#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <utility>

namespace quorvane {

namespace timeLimitDetail {

// What the waiting coroutine and the task share: whichever comes first, the
// task's end or the time limit, settles it and resumes the waiter.
template <typename T>
struct Race
{
    std::optional<T> value;
    std::exception_ptr error;
    bool settled = false;
    bool timedOut = false;
    std::coroutine_handle<> waiting;
    QTimer timer;

    void settle(bool byTimer)
    {
        if (settled)
            return;
        settled = true;
        timedOut = byTimer;
        timer.stop();
        if (const std::coroutine_handle<> next = std::exchange(waiting, {}))
            next.resume();
    }
};

// Runs the task to its end whatever the waiter does meanwhile; the race is
// shared, so a late end finds it still there and is simply dropped.
template <typename T>
QCoro::Task<void> runInRace(std::shared_ptr<Race<T>> race, QCoro::Task<T> task)
{
    try {
        race->value.emplace(co_await std::move(task));
    } catch (...) {
        race->error = std::current_exception();
    }
    race->settle(false);
}

template <typename T>
struct RaceAwaiter
{
    std::shared_ptr<Race<T>> race;
    bool await_ready() const noexcept { return race->settled; }
    void await_suspend(std::coroutine_handle<> waiting) { race->waiting = waiting; }
    void await_resume() const noexcept {}
};

} // namespace timeLimitDetail

// Waits for `task` at most `limit` (on the calling thread's event loop): its
// value, or what it raised; TimeoutError with `message` when the limit passes
// first. The task is not cancelled (a platform call cannot be taken back): it
// runs on to its end, and what it gives then is dropped.
template <typename T>
QCoro::Task<T> withinTimeLimit(QCoro::Task<T> task, std::chrono::milliseconds limit, QString message)
{
    auto race = std::make_shared<timeLimitDetail::Race<T>>();
    race->timer.setSingleShot(true);
    // The race outlives its timer's signal: until it is settled the running
    // task holds it too.
    QObject::connect(&race->timer, &QTimer::timeout, &race->timer, [raw = race.get()] { raw->settle(true); });
    race->timer.start(limit);
    timeLimitDetail::runInRace(race, std::move(task));
    // Named, not a temporary in the co_await: g++ 12 destroys such temporaries twice.
    timeLimitDetail::RaceAwaiter<T> settled{race};
    co_await settled;
    if (race->timedOut)
        throw TimeoutError(message);
    if (race->error)
        std::rethrow_exception(race->error);
    co_return std::move(*race->value);
}

} // namespace quorvane
