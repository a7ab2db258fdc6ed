#pragma once

#include "models/loading_status.h"
#include "providers/change_notifier.h"
#include "services/api_service.h"
#include "services/error_text.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QPointer>
#include <QString>

#include <cstddef>
#include <exception>
#include <functional>
#include <optional>
#include <utility>

namespace quorvane {

// A part of a holder's state that comes from a read of its own, beside the
// holder's main record (the wallet's saved cards). `loadPart` fills it.
template <typename T>
struct RemotePart
{
    LoadingStatus status = LoadingStatus::initial;
    T value{};
    std::optional<QString> error;

    friend bool operator==(const RemotePart &, const RemotePart &) = default;
};

// The shape every holder of remote data shares: `load` (loading first, then the
// answer), `refresh` (what is shown stays until the answer) and changes that
// count as busy while they run (ChangeNotifier: `busy`, `attempt`,
// `attemptValue`).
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
class RemoteNotifier : public ChangeNotifier<State>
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
        this->publish(loadingState(this->state()));
        return read(true);
    }

    // As load, without the loading state. Never raises.
    QCoro::Task<void> refresh() { return read(false); }

protected:
    RemoteNotifier(ApiService api, Fetch fetch, State initial = State{})
        : ChangeNotifier<State>(std::move(api), std::move(initial))
        , m_fetch(fetch)
    {
    }

    using ChangeNotifier<State>::api;
    using ChangeNotifier<State>::publish;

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
        this->publish(std::move(loading));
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
    // A read's value that has just been published (not an overtaken one, not
    // after the holder was discarded): where a holder keeps its last good
    // answer for a start without the backend. The default keeps nothing.
    virtual void keepAnswer(const Value &value) { Q_UNUSED(value); }

    // --- For the holder's own changes. ---

    // Every read started before this will publish nothing: a confirmed change
    // is newer than what those reads will answer.
    void supersedeReads() { ++m_generation; }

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
        QCoro::Task<Attempted<Value>> reading = this->attemptValue(this->api(), m_fetch);
        Attempted<Value> answer = co_await std::move(reading);
        if (!self || self->m_generation != generation)
            co_return std::nullopt;
        if (!answer)
            co_return answer.failure;
        if (!self->isDisposed())
            self->keepAnswer(*answer.value);
        self->publish(self->loadedState(self->state(), std::move(*answer.value)));
        co_return std::nullopt;
    }

    // --- A part of the state with a read of its own. ---

    template <typename T>
    using PartFetch = std::function<QCoro::Task<T>(const ApiService &api)>;

    // Reads one part of the state through its own call (the same rules as
    // BoundFetch): publishes the part as loading (its value kept), then its
    // value, or its failure with an empty value. Of the reads of one part only
    // the newest publishes; they neither overtake nor are overtaken by the
    // holder's main reads. Never raises.
    template <typename T>
    QCoro::Task<void> loadPart(RemotePart<T> State::*part, PartFetch<T> fetch)
    {
        QPointer<RemoteNotifier> self(this);
        const ApiService api = this->api();
        const std::size_t key = partKey(part);
        const quint64 generation = ++m_partGenerations[key];
        State loading = this->state();
        (loading.*part).status = LoadingStatus::loading;
        (loading.*part).error.reset();
        publish(std::move(loading));
        std::optional<T> value;
        QString failure;
        try {
            // Named before it is awaited: g++ 12 mishandles non-trivial temporaries in co_await expressions.
            QCoro::Task<T> reading = fetch(api);
            value.emplace(co_await std::move(reading));
        } catch (...) {
            failure = errorText(std::current_exception());
        }
        if (!self || self->m_partGenerations.value(key) != generation)
            co_return;
        State next = self->state();
        RemotePart<T> &target = next.*part;
        target.status = value ? LoadingStatus::loaded : LoadingStatus::error;
        target.value = value ? std::move(*value) : T{};
        target.error = value ? std::nullopt : std::optional<QString>(failure);
        self->publish(std::move(next));
    }

private:
    // Which part a member names: its place in the record.
    template <typename Member>
    std::size_t partKey(Member State::*part) const
    {
        const State &record = this->state();
        return std::size_t(reinterpret_cast<const char *>(&(record.*part)) - reinterpret_cast<const char *>(&record));
    }

    QCoro::Task<void> read(bool isLoad)
    {
        QPointer<RemoteNotifier> self(this);
        const ApiService api = this->api();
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
        if (value) {
            if (!self->isDisposed())
                self->keepAnswer(*value);
            self->publish(self->loadedState(self->state(), std::move(*value)));
        }
        else
            self->publish(self->failedState(self->state(), failure, !isLoad));
    }

    BoundFetch m_fetch;
    quint64 m_generation = 0;
    QHash<std::size_t, quint64> m_partGenerations;
};

} // namespace quorvane
