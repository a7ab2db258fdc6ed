#pragma once

#include "platform/credential_store.h"

#include <QHash>

#include <memory>

namespace quorvane {

// The credential store on the platform's secret service through qtkeychain,
// under the service name "Quorvane". Secrets are never written anywhere else:
// qtkeychain's plain-text fallback stays off.
//
// Every backend request reads the token, and a secret-service read costs a
// D-Bus exchange with an encrypted session; so the process remembers what it
// has read or written through any instance, and every instance answers from
// that one memory: all of them still see the same value.
class KeychainCredentialStore final : public CredentialStore
{
public:
    KeychainCredentialStore() = default;

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<void> write(QString key, QString value) override;
    QCoro::Task<void> remove(QString key) override;

    static QString serviceName();

private:
    struct Remembered
    {
        QHash<QString, std::optional<QString>> values;
        // Bumped by every change, so a read that started before a change cannot
        // put the old value back when it finishes after it.
        QHash<QString, quint64> generation;
    };
    // One per process; running operations hold it too, so they may finish after the store is gone.
    static std::shared_ptr<Remembered> processMemory();
    std::shared_ptr<Remembered> m_remembered = processMemory();
};

} // namespace quorvane
