#pragma once

#include <coroutine>
#include <deque>

namespace quorvane::testing {

// Lets a test hold fake platform calls open: while the gate is closed, a
// coroutine that awaits wait() stays suspended until the test releases it.
// Open (the default), wait() does not suspend at all.
class FakeGate final
{
public:
    class Awaiter
    {
    public:
        explicit Awaiter(FakeGate *gate)
            : m_gate(gate)
        {
        }
        bool await_ready() const noexcept { return !m_gate->m_closed; }
        void await_suspend(std::coroutine_handle<> waiting) { m_gate->m_waiting.push_back(waiting); }
        void await_resume() const noexcept {}

    private:
        FakeGate *m_gate;
    };

    Awaiter wait() { return Awaiter(this); }

    void close() { m_closed = true; }
    // Opens the gate and releases everything held, oldest first.
    void open()
    {
        m_closed = false;
        while (!m_waiting.empty())
            releaseNext();
    }
    int waitingCount() const { return int(m_waiting.size()); }
    // Resumes the oldest held call; the gate stays closed for the others.
    void releaseNext()
    {
        if (m_waiting.empty())
            return;
        const std::coroutine_handle<> next = m_waiting.front();
        m_waiting.pop_front();
        next.resume();
    }

private:
    bool m_closed = false;
    std::deque<std::coroutine_handle<>> m_waiting;
};

} // namespace quorvane::testing
