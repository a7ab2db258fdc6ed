#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>
#include <stdexcept>

namespace quorvane {

// Raised by a credential store when the platform's store refuses or fails an operation.
class CredentialStoreError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The platform's secure credential store (Linux: the Secret Service through
// qtkeychain; macOS: the login keychain). Entries live under the service name
// "Quorvane". Operations complete on the UI thread's event loop.
class CredentialStore
{
public:
    virtual ~CredentialStore() = default;

    // The stored text, or nothing when the key has no entry. Throws CredentialStoreError.
    virtual QCoro::Task<std::optional<QString>> read(QString key) = 0;
    // Stores the text, replacing any earlier value. Throws CredentialStoreError.
    virtual QCoro::Task<void> write(QString key, QString value) = 0;
    // Removes the entry; removing an absent key is no error. Throws CredentialStoreError.
    virtual QCoro::Task<void> remove(QString key) = 0;
};

} // namespace quorvane
