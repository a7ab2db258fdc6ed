#pragma once

#include <QCoroTask>

#include <coroutine>
#include <memory>
#include <optional>
#include <utility>

namespace quorvane {

// The answer of a pop-up (dialog, sheet) that a coroutine can wait for. Copies
// share one state, so the answer can be given from a queued call after the
// pop-up itself is gone. The first answer counts; later ones are ignored.
template<typename T>
class PendingAnswer
{
public:
    bool isAnswered() const { return m_state->value.has_value(); }

    void answer(T value) const
    {
        if (m_state->value)
            return;
        m_state->value = std::move(value);
        if (auto waiter = std::exchange(m_state->waiter, {}))
            waiter.resume();
    }

    // Completes with the answer (at once when it was already given).
    QCoro::Task<T> wait() const { return waitFor(m_state); }

private:
    struct State
    {
        std::optional<T> value;
        std::coroutine_handle<> waiter;
    };

    // Holds a plain pointer: the coroutine below keeps the state alive, and
    // g++ 12 mishandles non-trivial temporaries inside co_await expressions.
    struct Awaiter
    {
        State *state;
        bool await_ready() const noexcept { return state->value.has_value(); }
        void await_suspend(std::coroutine_handle<> handle) noexcept { state->waiter = handle; }
        T await_resume() const { return *state->value; }
    };

    static QCoro::Task<T> waitFor(std::shared_ptr<State> state)
    {
        Awaiter awaiter{state.get()};
        T value = co_await awaiter;
        co_return value;
    }

    std::shared_ptr<State> m_state = std::make_shared<State>();
};

} // namespace quorvane
