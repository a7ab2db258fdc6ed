#include "platform/linux/keychain_job_awaiter.h"

#include <QObject>
#include <QTimer>

namespace quorvane {

namespace {

void resumeLater(std::coroutine_handle<> waiting)
{
    QTimer::singleShot(0, [waiting] { waiting.resume(); });
}

} // namespace

KeychainJobAwaiter::KeychainJobAwaiter(QKeychain::Job *job)
    : m_job(job)
    , m_state(std::make_shared<State>())
{
    m_job->setAutoDelete(true);
    m_job->setInsecureFallback(false);
}

void KeychainJobAwaiter::await_suspend(std::coroutine_handle<> waiting)
{
    const auto state = m_state;
    QObject::connect(m_job, &QKeychain::Job::finished, m_job, [state, waiting](QKeychain::Job *job) {
        if (state->done)
            return;
        state->done = true;
        state->outcome.error = job->error();
        state->outcome.errorString = job->errorString();
        if (const auto *read = qobject_cast<QKeychain::ReadPasswordJob *>(job))
            state->outcome.textData = read->textData();
        resumeLater(waiting);
    });
    QObject::connect(m_job, &QObject::destroyed, [state, waiting] {
        if (state->done)
            return;
        state->done = true;
        state->outcome.error = QKeychain::OtherError;
        state->outcome.errorString = QStringLiteral("The keychain job ended without an answer");
        resumeLater(waiting);
    });
    m_job->start();
}

KeychainJobOutcome KeychainJobAwaiter::await_resume() const
{
    return m_state->outcome;
}

} // namespace quorvane
