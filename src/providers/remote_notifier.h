#pragma once

#include "providers/loading_status.h"
#include "providers/state_holder.h"
#include "services/api_service.h"
#include "services/error_text.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>

#include <exception>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

namespace quorvane {

// What a call whose answer is needed came to: its value, or the failure's
// text (for an ApiException its message) when there is none.
template <typename T>
struct Attempted
{
    std::optional<T> value;
    QString failure;

    explicit operator bool() const { return value.has_value(); }
};

// The shape every holder of remote data shares: `load` (loading first, then the
// answer), `refresh` (what is shown stays until the answer) and changes that
// count as busy while they run.
//
// Built in, so that no holder can forget them:
// - newest request wins: every read takes a generation; an answer from a read
//   that a newer one (or a confirmed change, `supersedeReads`) has overtaken
//   publishes nothing;
// - lifetime: the API service is copied before the first suspension and the
//   holder is re-checked through a QPointer after it; a holder discarded at
//   sign-out (disposed) publishes nothing, and a deleted one is never touched.
//
// `State` needs `LoadingStatus status` and `std::optional<QString> error`.
// `Value` is what one read returns. A holder says how a read becomes a state
// through the hooks below, which run on the UI thread with the holder alive.
//
// A read that takes an argument (a search query, a client, a ticket) goes
// through the same path: the holder starts it with `load(fetch)` or
// `refresh(fetch)`, `fetch` capturing the argument. It gets its generation
// like any other read, so the newest one wins whatever started it, and no
// holder keeps a counter or a catch of its own.
template <typename State, typename Value>
class RemoteNotifier : public StateNotifier<State>
{
public:
    using Fetch = QCoro::Task<Value> (*)(const ApiService &api);
    // A read bound to an argument. It may capture values, never references.
    // It only starts the read (the service's call, or a coroutine function
    // that takes its arguments by value) and is not a coroutine itself, so
    // that nothing the read needs lives in the lambda.
    using BoundFetch = std::function<QCoro::Task<Value>(const ApiService &api)>;

    // Publishes `loadingState`, then the answer. Never raises.
    QCoro::Task<void> load()
    {
        this->setState(loadingState(this->state()));
        return read(true);
    }

    // As load, without the loading state. Never raises.
    QCoro::Task<void> refresh() { return read(false); }

    // How many changes are running now.
    int busyCount() const { return m_busy; }

protected:
    RemoteNotifier(ApiService api, Fetch fetch, State initial = State{})
        : StateNotifier<State>(std::move(initial))
        , m_api(std::move(api))
        , m_fetch(fetch)
    {
    }

    const ApiService &api() const { return m_api; }

    // --- Reads that take an argument. ---
    //
    // `fetch` becomes what this read and every later load and refresh read (so
    // a plain `refresh()` repeats the last argument); reads already running
    // keep theirs. Never raise.

    QCoro::Task<void> load(BoundFetch fetch)
    {
        m_fetch = std::move(fetch);
        return load();
    }
    // As load(fetch), publishing `loading` in place of `loadingState`: for a
    // state that names what is being read (the client being opened), which
    // the hook, given only the current state, cannot know.
    QCoro::Task<void> load(BoundFetch fetch, State loading)
    {
        m_fetch = std::move(fetch);
        this->setState(std::move(loading));
        return read(true);
    }
    QCoro::Task<void> refresh(BoundFetch fetch)
    {
        m_fetch = std::move(fetch);
        return refresh();
    }

    // --- Hooks: how a read becomes the state. ---

    // What `load` publishes first. The default drops everything.
    virtual State loadingState(const State &current) const
    {
        Q_UNUSED(current);
        State next{};
        next.status = LoadingStatus::loading;
        return next;
    }
    // A successful read. Carry over from `current` what the read does not decide.
    virtual State loadedState(const State &current, Value value) const = 0;
    // A failed load (`wasRefresh` false) or refresh. The default drops the data.
    virtual State failedState(const State &current, const QString &error, bool wasRefresh) const
    {
        Q_UNUSED(current);
        Q_UNUSED(wasRefresh);
        State next{};
        next.status = LoadingStatus::error;
        next.error = error;
        return next;
    }
    // Writes whether changes are running into a state (isSaving, sending ...).
    virtual void applyBusy(State &state, bool busy) const
    {
        Q_UNUSED(state);
        Q_UNUSED(busy);
    }

    // --- For the holder's own changes. ---

    // Every read started before this will publish nothing: a confirmed change
    // is newer than what those reads will answer.
    void supersedeReads() { ++m_generation; }

    // Publishes a state with the busy flag it should carry now.
    void publish(State next)
    {
        applyBusy(next, m_busy > 0);
        this->setState(std::move(next));
    }

    // Marks one change as running until the returned value goes away. Hold it
    // in the change's coroutine frame: it ends the change even when the holder
    // was deleted meanwhile (it then does nothing).
    class Busy final
    {
    public:
        explicit Busy(RemoteNotifier *holder)
            : m_holder(holder)
        {
            if (++m_holder->m_busy == 1)
                m_holder->publish(m_holder->state());
        }
        Busy(Busy &&other) noexcept
            : m_holder(std::exchange(other.m_holder, nullptr))
        {
        }
        Busy(const Busy &) = delete;
        Busy &operator=(const Busy &) = delete;
        Busy &operator=(Busy &&) = delete;
        ~Busy()
        {
            if (m_holder && --m_holder->m_busy == 0)
                m_holder->publish(m_holder->state());
        }

    private:
        QPointer<RemoteNotifier> m_holder;
    };
    Busy busy() { return Busy(this); }

    // Runs one backend change (`send` is a plain function or a lambda that
    // captures values only, returning the call's task) and hands back the
    // failure's text, or nothing when the backend accepted. Never raises; the
    // caller re-checks its own QPointer afterwards. Name the task before
    // awaiting it (`auto sent = attempt(...); co_await std::move(sent)`): g++ 12
    // mishandles non-trivial temporaries inside a co_await expression.
    template <typename Send>
    static QCoro::Task<std::optional<QString>> attempt(ApiService api, Send send)
    {
        try {
            co_await send(api);
        } catch (...) {
            co_return errorText(std::current_exception());
        }
        co_return std::nullopt;
    }

    // As attempt, for a call whose answer the holder needs (an address, the
    // stored file's address, a DNS target): hands back the value or the
    // failure's text. Never raises.
    template <typename Send>
    static auto attemptValue(ApiService api, Send send)
        -> QCoro::Task<Attempted<typename std::invoke_result_t<Send, const ApiService &>::value_type>>
    {
        using T = typename std::invoke_result_t<Send, const ApiService &>::value_type;
        Attempted<T> outcome;
        try {
            QCoro::Task<T> sending = send(api);
            outcome.value.emplace(co_await std::move(sending));
        } catch (...) {
            outcome.failure = errorText(std::current_exception());
        }
        co_return outcome;
    }

    // After a change the backend confirmed: reads the value afresh, as a
    // read started now. Reads started before it publish nothing, and it
    // publishes only when no newer read has started meanwhile, so of
    // overlapping changes the record read last is the one that stays. Hands
    // back the read's failure and then publishes nothing: what a change whose
    // record could not be read shows is the holder's to say. Never raises.
    QCoro::Task<std::optional<QString>> readAfterChange()
    {
        QPointer<RemoteNotifier> self(this);
        const quint64 generation = ++m_generation;
        QCoro::Task<Attempted<Value>> reading = attemptValue(m_api, m_fetch);
        Attempted<Value> answer = co_await std::move(reading);
        if (!self || self->m_generation != generation)
            co_return std::nullopt;
        if (!answer)
            co_return answer.failure;
        self->publish(self->loadedState(self->state(), std::move(*answer.value)));
        co_return std::nullopt;
    }

private:
    QCoro::Task<void> read(bool isLoad)
    {
        QPointer<RemoteNotifier> self(this);
        const ApiService api = m_api;
        const BoundFetch fetch = m_fetch;
        const quint64 generation = ++m_generation;
        std::optional<Value> value;
        QString failure;
        try {
            // Named before it is awaited: g++ 12 mishandles non-trivial temporaries in co_await expressions.
            QCoro::Task<Value> reading = fetch(api);
            value.emplace(co_await std::move(reading));
        } catch (...) {
            failure = errorText(std::current_exception());
        }
        if (!self || self->m_generation != generation)
            co_return;
        if (value)
            self->publish(self->loadedState(self->state(), std::move(*value)));
        else
            self->publish(self->failedState(self->state(), failure, !isLoad));
    }

    ApiService m_api;
    BoundFetch m_fetch;
    quint64 m_generation = 0;
    int m_busy = 0;
};

} // namespace quorvane
