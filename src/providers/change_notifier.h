#pragma once

#include "providers/attempt.h"
#include "providers/state_holder.h"
#include "services/api_service.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace quorvane {

// The half of the holder shape that runs changes: a holder whose changes go to
// the backend derives from this (through RemoteNotifier when it also reads a
// record). A change holds `busy()` for as long as it runs and sends its call
// through `attempt` / `attemptValue`, which never raise:
//
//   QCoro::Task<std::optional<QString>> Holder::rename(QString name)
//   {
//       QPointer<Holder> self(this);
//       auto running = busy(&HolderState::renaming);
//       auto sent = attemptValue(api(), [name](const ApiService &api) { return api.rename(name); });
//       const Attempted<Record> answer = co_await std::move(sent);
//       if (self && answer.succeeded())
//           ...publish the record...
//       co_return answer.failed();
//   }
//
// Busy is a count, not a flag: overlapping changes keep the state busy until
// the last one ends, failed or not, and a holder deleted meanwhile is never
// touched.
template <typename State>
class ChangeNotifier : public StateNotifier<State>
{
public:
    // How many changes are running now: those marked with `busy()`, or with
    // `busy(flag)` for that flag.
    int busyCount() const { return m_busy; }
    int busyCount(bool State::*flag) const
    {
        for (const auto &[known, count] : m_flags) {
            if (known == flag)
                return count;
        }
        return 0;
    }

protected:
    explicit ChangeNotifier(ApiService api, State initial = State{})
        : StateNotifier<State>(std::move(initial))
        , m_api(std::move(api))
    {
    }

    const ApiService &api() const { return m_api; }

    // Writes whether changes marked with `busy()` are running into a state
    // (isSaving, sending ...). A holder whose kinds of change show apart
    // (one busy row each) uses `busy(flag)` instead and needs no hook.
    virtual void applyBusy(State &state, bool busy) const
    {
        Q_UNUSED(state);
        Q_UNUSED(busy);
    }

    // Publishes a state with the busy flags it should carry now.
    void publish(State next)
    {
        applyBusy(next, m_busy > 0);
        for (const auto &[flag, count] : m_flags)
            next.*flag = count > 0;
        this->setState(std::move(next));
    }

    // Marks one change as running until the value goes away. Hold it in the
    // change's coroutine frame: it ends the change even when the holder was
    // deleted meanwhile (it then does nothing).
    class Busy final
    {
    public:
        Busy(ChangeNotifier *holder, bool State::*flag)
            : m_holder(holder)
            , m_flag(flag)
        {
            if (++m_holder->count(m_flag) == 1)
                m_holder->publish(m_holder->state());
        }
        Busy(Busy &&other) noexcept
            : m_holder(std::exchange(other.m_holder, nullptr))
            , m_flag(other.m_flag)
        {
        }
        Busy(const Busy &) = delete;
        Busy &operator=(const Busy &) = delete;
        Busy &operator=(Busy &&) = delete;
        ~Busy()
        {
            if (m_holder && --m_holder->count(m_flag) == 0)
                m_holder->publish(m_holder->state());
        }

    private:
        QPointer<ChangeNotifier> m_holder;
        bool State::*m_flag;
    };
    // A change that `applyBusy` shows.
    Busy busy() { return Busy(this, nullptr); }
    // A change of its own kind: `flag` is set in every published state while
    // one of this kind runs (one busy row of a page, a top-up).
    Busy busy(bool State::*flag) { return Busy(this, flag); }

    // Runs one backend change and hands back the failure's text, or nothing
    // when the backend accepted. See attemptCall for `send` and for naming
    // the task before awaiting it.
    template <typename Send>
    static QCoro::Task<std::optional<QString>> attempt(ApiService api, Send send)
    {
        QCoro::Task<Attempted<AttemptValueOf<ApiService, Send>>> sent = attemptCall(std::move(api), std::move(send));
        const Attempted<AttemptValueOf<ApiService, Send>> answer = co_await std::move(sent);
        co_return answer.failed();
    }
    // The same, handing back what the backend answered (the confirmed value)
    // or the failure's text.
    template <typename Send>
    static QCoro::Task<Attempted<AttemptValueOf<ApiService, Send>>> attemptValue(ApiService api, Send send)
    {
        return attemptCall(std::move(api), std::move(send));
    }

private:
    int &count(bool State::*flag)
    {
        if (!flag)
            return m_busy;
        for (auto &[known, count] : m_flags) {
            if (known == flag)
                return count;
        }
        return m_flags.emplace_back(flag, 0).second;
    }

    ApiService m_api;
    int m_busy = 0;
    // The kinds of change with a flag of their own, with how many of each run.
    std::vector<std::pair<bool State::*, int>> m_flags;
};

} // namespace quorvane
