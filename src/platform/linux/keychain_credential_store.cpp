#include "platform/linux/keychain_credential_store.h"

#include "platform/linux/keychain_job_awaiter.h"

#include <qt6keychain/keychain.h>

namespace quorvane {

namespace {

[[noreturn]] void fail(const char *what, const QString &key, const KeychainJobOutcome &outcome)
{
    const QString text = QString::fromUtf8(what) + u" \"" + key + u"\": " + outcome.errorString;
    throw CredentialStoreError(text.toStdString());
}

} // namespace

QString KeychainCredentialStore::serviceName()
{
    return QStringLiteral("Quorvane");
}

QCoro::Task<std::optional<QString>> KeychainCredentialStore::read(QString key)
{
    auto *job = new QKeychain::ReadPasswordJob(serviceName());
    job->setKey(key);
    const KeychainJobOutcome outcome = co_await KeychainJobAwaiter(job);
    if (outcome.error == QKeychain::EntryNotFound)
        co_return std::nullopt;
    if (outcome.error != QKeychain::NoError)
        fail("Could not read the credential", key, outcome);
    co_return outcome.textData;
}

QCoro::Task<void> KeychainCredentialStore::write(QString key, QString value)
{
    auto *job = new QKeychain::WritePasswordJob(serviceName());
    job->setKey(key);
    job->setTextData(value);
    const KeychainJobOutcome outcome = co_await KeychainJobAwaiter(job);
    if (outcome.error != QKeychain::NoError)
        fail("Could not store the credential", key, outcome);
}

QCoro::Task<void> KeychainCredentialStore::remove(QString key)
{
    auto *job = new QKeychain::DeletePasswordJob(serviceName());
    job->setKey(key);
    const KeychainJobOutcome outcome = co_await KeychainJobAwaiter(job);
    // Removing an entry that is not there leaves the store as the caller wants it.
    if (outcome.error == QKeychain::EntryNotFound)
        co_return;
    if (outcome.error != QKeychain::NoError)
        fail("Could not remove the credential", key, outcome);
}

} // namespace quorvane
