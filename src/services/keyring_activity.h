#pragma once

#include "platform/credential_store.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include <chrono>
#include <type_traits>

class QTimer;

namespace quorvane {

// What the session's credential store is doing, for the screens that wait on
// it. A first write to a keyring that does not exist yet (or is locked) makes
// the desktop ask for a password in a window of its own, and sign-in waits on
// that answer with nothing to show for it; screens follow `waitingChanged` to
// say so, and `failed` to say that the keyring refused.
class KeyringActivity final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KeyringActivity)

public:
    enum class Operation { read, write, remove };

    static KeyringActivity &instance();

    // How long an operation may run before it counts as waiting (2 s; tests shorten it).
    void setThreshold(std::chrono::milliseconds threshold);
    bool isWaiting() const { return m_waiting; }

    // Runs one credential-store operation, counted as pending until it ends.
    template <typename T>
    static QCoro::Task<T> watch(Operation operation, QCoro::Task<T> task)
    {
        Pending pending(operation);
        try {
            if constexpr (std::is_void_v<T>) {
                co_await task;
                co_return;
            } else {
                T value = co_await task;
                co_return value;
            }
        } catch (const CredentialStoreError &) {
            pending.refused();
            throw;
        }
    }

Q_SIGNALS:
    void waitingChanged(bool waiting);
    // An operation the store refused or failed.
    void failed(KeyringActivity::Operation operation);

private:
    // Held in the operation's coroutine frame: it ends the wait however the
    // operation ends, also when the frame is destroyed unfinished.
    class Pending final
    {
    public:
        explicit Pending(Operation operation);
        ~Pending();
        Pending(const Pending &) = delete;
        Pending &operator=(const Pending &) = delete;
        void refused() { m_refused = true; }

    private:
        Operation m_operation;
        bool m_refused = false;
    };

    KeyringActivity();
    void begin();
    void end(Operation operation, bool refused);
    void setWaiting(bool waiting);

    QTimer *m_timer;
    int m_pending = 0;
    bool m_waiting = false;
};

} // namespace quorvane
