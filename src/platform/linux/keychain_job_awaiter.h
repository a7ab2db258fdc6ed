#pragma once

#include <QString>

#include <coroutine>
#include <functional>
#include <memory>

#include <qt6keychain/keychain.h>

namespace quorvane {

// What a finished keychain job reported, copied out before the job deletes itself.
struct KeychainJobOutcome
{
    QKeychain::Error error = QKeychain::NoError;
    QString errorString;
    QString textData;
};

// Runs an auto-deleting keychain job and suspends until it has finished.
//
// Every job runs on one thread of its own for the life of the application: a
// Secret Service request loads its libraries, opens an encrypted session and
// waits on several D-Bus exchanges, none of which then holds up the window.
// The job is made there by `makeJob` (qtkeychain's jobs and their queue belong
// to the thread that made them). The awaiting coroutine, on the application's
// thread, resumes from a queued call, so whatever it does next never runs
// inside the job's signal. A job destroyed without finishing resumes it with an
// error instead of leaving it suspended for ever.
class KeychainJobAwaiter final
{
public:
    explicit KeychainJobAwaiter(std::function<QKeychain::Job *()> makeJob);

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> waiting);
    KeychainJobOutcome await_resume() const;

private:
    struct State
    {
        bool done = false;
        KeychainJobOutcome outcome;
    };

    std::function<QKeychain::Job *()> m_makeJob;
    std::shared_ptr<State> m_state;
};

} // namespace quorvane
