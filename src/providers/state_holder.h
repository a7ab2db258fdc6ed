#pragma once

#include <QObject>

#include <utility>

namespace quorvane {

// Base of every state holder and value cell: it publishes changed() whenever
// it has a new state. A holder discarded by the registry is disposed first:
// from then on it publishes nothing, so a completion that arrives late (a
// reply to a request it sent before sign-out) can never reach the screens that
// now watch its successor.
class StateHolder : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StateHolder)

public:
    using QObject::QObject;
    ~StateHolder() override = default;

    bool isDisposed() const { return m_disposed; }
    void dispose() { m_disposed = true; }

Q_SIGNALS:
    void changed();

private:
    bool m_disposed = false;
};

// A holder of one immutable state record. Every change publishes a whole new record.
template <typename State>
class StateNotifier : public StateHolder
{
public:
    explicit StateNotifier(State initial = State{}, QObject *parent = nullptr)
        : StateHolder(parent)
        , m_state(std::move(initial))
    {
    }

    const State &state() const { return m_state; }

protected:
    void setState(State next)
    {
        if (isDisposed())
            return;
        m_state = std::move(next);
        Q_EMIT changed();
    }

private:
    State m_state;
};

// A plain value cell (the selected home tab, a section to scroll to).
template <typename T>
class ValueCell final : public StateNotifier<T>
{
public:
    explicit ValueCell(T initial = T{})
        : StateNotifier<T>(std::move(initial))
    {
    }

    const T &value() const { return this->state(); }
    void set(T value) { this->setState(std::move(value)); }
};

} // namespace quorvane
