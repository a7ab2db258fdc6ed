#pragma once

#include "platform/credential_store.h"

#include <QMap>
#include <QStringList>

#include <QCoro/QCoroTimer>

// After the Qt headers: moc cannot parse <coroutine> (which fake_gate.h
// includes) before them.
#include "fakes/fake_gate.h"

#include <chrono>
#include <memory>

namespace quorvane::testing {

// An in-memory credential store. Like the real one it answers later on the
// event loop (unless made synchronous), and it can be made to fail.
class FakeCredentialStore final : public CredentialStore
{
public:
    struct State
    {
        QMap<QString, QString> entries;
        bool failing = false;
        bool asynchronous = true;
        // "read auth_token", "write auth_token", "remove auth_token", in order.
        QStringList operations;
        // Closed: writes stay pending (a keyring waiting on its unlock prompt).
        FakeGate writeGate;
        // Closed: reads stay pending (a keyring that does not answer).
        FakeGate readGate;
        int finishedReads = 0;
    };

    QCoro::Task<std::optional<QString>> read(QString key) override { return readTask(m_state, std::move(key)); }
    QCoro::Task<void> write(QString key, QString value) override
    {
        return writeTask(m_state, std::move(key), std::move(value));
    }
    QCoro::Task<void> remove(QString key) override { return removeTask(m_state, std::move(key)); }

    // Every later operation throws CredentialStoreError until reset.
    void setFailing(bool failing) { m_state->failing = failing; }
    void setAsynchronous(bool asynchronous) { m_state->asynchronous = asynchronous; }
    // Holds every later write until releaseWrites.
    void holdWrites() { m_state->writeGate.close(); }
    void releaseWrites() { m_state->writeGate.open(); }
    int heldWrites() const { return m_state->writeGate.waitingCount(); }
    // Holds every later read until releaseReads.
    void holdReads() { m_state->readGate.close(); }
    void releaseReads() { m_state->readGate.open(); }
    int heldReads() const { return m_state->readGate.waitingCount(); }
    // Reads that have answered (or failed), held ones included once released.
    int finishedReads() const { return m_state->finishedReads; }

    std::optional<QString> value(const QString &key) const
    {
        const auto it = m_state->entries.constFind(key);
        return it == m_state->entries.cend() ? std::nullopt : std::optional<QString>(*it);
    }
    void setValue(const QString &key, const QString &value) { m_state->entries.insert(key, value); }
    QStringList operations() const { return m_state->operations; }
    void clearOperations() { m_state->operations.clear(); }

private:
    static QCoro::Task<void> settle(std::shared_ptr<State> state, QString operation)
    {
        state->operations << operation;
        if (state->asynchronous)
            co_await QCoro::sleepFor(std::chrono::milliseconds(1));
        if (state->failing)
            throw CredentialStoreError("the keychain refused the operation");
    }

    static QCoro::Task<std::optional<QString>> readTask(std::shared_ptr<State> state, QString key)
    {
        co_await state->readGate.wait();
        struct Finished
        {
            State *state;
            ~Finished() { ++state->finishedReads; }
        } finished{state.get()};
        co_await settle(state, QStringLiteral("read ") + key);
        const auto it = state->entries.constFind(key);
        co_return it == state->entries.cend() ? std::nullopt : std::optional<QString>(*it);
    }

    static QCoro::Task<void> writeTask(std::shared_ptr<State> state, QString key, QString value)
    {
        co_await state->writeGate.wait();
        co_await settle(state, QStringLiteral("write ") + key);
        state->entries.insert(key, value);
    }

    static QCoro::Task<void> removeTask(std::shared_ptr<State> state, QString key)
    {
        co_await settle(state, QStringLiteral("remove ") + key);
        state->entries.remove(key);
    }

    std::shared_ptr<State> m_state = std::make_shared<State>();
};

} // namespace quorvane::testing
