#pragma once

#include <QString>

#include <coroutine>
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

// Starts an auto-deleting keychain job and suspends until it has finished.
// The coroutine resumes from a queued call after the job's finished signal has
// returned, so whatever the caller does next (often the next keychain job)
// never runs inside that signal. A job destroyed without finishing resumes
// the coroutine with an error instead of leaving it suspended for ever.
class KeychainJobAwaiter final
{
public:
    explicit KeychainJobAwaiter(QKeychain::Job *job);

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> waiting);
    KeychainJobOutcome await_resume() const;

private:
    struct State
    {
        bool done = false;
        KeychainJobOutcome outcome;
    };

    QKeychain::Job *m_job;
    std::shared_ptr<State> m_state;
};

} // namespace quorvane
