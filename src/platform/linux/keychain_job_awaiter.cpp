#include "platform/linux/keychain_job_awaiter.h"

#include <QCoreApplication>
#include <QObject>
#include <QThread>

namespace quorvane {

namespace {

// The keychain's thread and an object living on it to run calls there. The
// thread is stopped before the application object goes; jobs still running
// then, the thread and its object are left to the end of the process.
QObject *keychainContext()
{
    static QObject *context = [] {
        auto *thread = new QThread;
        thread->setObjectName(QStringLiteral("keychain"));
        auto *object = new QObject;
        object->moveToThread(thread);
        thread->start();
        qAddPostRoutine([] {
            QThread *running = context->thread();
            running->quit();
            running->wait();
        });
        return object;
    }();
    return context;
}

void resumeOnApplicationThread(std::coroutine_handle<> waiting)
{
    QMetaObject::invokeMethod(QCoreApplication::instance(), [waiting] { waiting.resume(); }, Qt::QueuedConnection);
}

} // namespace

KeychainJobAwaiter::KeychainJobAwaiter(std::function<QKeychain::Job *()> makeJob)
    : m_makeJob(std::move(makeJob))
    , m_state(std::make_shared<State>())
{
}

void KeychainJobAwaiter::await_suspend(std::coroutine_handle<> waiting)
{
    // The state is only touched on the keychain's thread until the resuming
    // call is queued; the queue orders those writes before the read that follows.
    QMetaObject::invokeMethod(
        keychainContext(),
        [makeJob = m_makeJob, state = m_state, waiting] {
            QKeychain::Job *job = makeJob();
            job->setAutoDelete(true);
            job->setInsecureFallback(false);
            QObject::connect(job, &QKeychain::Job::finished, job, [state, waiting](QKeychain::Job *finished) {
                if (state->done)
                    return;
                state->done = true;
                state->outcome.error = finished->error();
                state->outcome.errorString = finished->errorString();
                if (const auto *read = qobject_cast<QKeychain::ReadPasswordJob *>(finished))
                    state->outcome.textData = read->textData();
                resumeOnApplicationThread(waiting);
            });
            QObject::connect(job, &QObject::destroyed, [state, waiting] {
                if (state->done)
                    return;
                state->done = true;
                state->outcome.error = QKeychain::OtherError;
                state->outcome.errorString = QStringLiteral("The keychain job ended without an answer");
                resumeOnApplicationThread(waiting);
            });
            job->start();
        },
        Qt::QueuedConnection);
}

KeychainJobOutcome KeychainJobAwaiter::await_resume() const
{
    return m_state->outcome;
}

} // namespace quorvane
