#pragma once

#include "platform/credential_store.h"

namespace quorvane {

// The credential store on the platform's secret service through qtkeychain,
// under the service name "Quorvane". Secrets are never written anywhere else:
// qtkeychain's plain-text fallback stays off.
class KeychainCredentialStore final : public CredentialStore
{
public:
    KeychainCredentialStore() = default;

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<void> write(QString key, QString value) override;
    QCoro::Task<void> remove(QString key) override;

    static QString serviceName();
};

} // namespace quorvane
