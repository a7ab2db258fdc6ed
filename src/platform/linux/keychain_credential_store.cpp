/*
 * Stores credentials in the secret service through qtkeychain jobs that KeychainJobAwaiter runs,
 * and keeps a process-wide cache of values per key. A read answers from the cache when it can. A
 * write or removal bumps the key's generation before and after its job, so a read that overlapped
 * it does not cache its result. Failures other than a missing entry are thrown as
 * CredentialStoreError, naming the key and giving the job's message.
 */
#include "platform/linux/keychain_credential_store.h"

#include "platform/linux/keychain_job_awaiter.h"

#include <qt6keychain/keychain.h>

namespace quorvane {

namespace {

// Builds text such as: Could not read the credential "token": <error>. It always throws, so
// callers need no value after it.
[[noreturn]] void fail(const char *what, const QString &key, const KeychainJobOutcome &outcome)
{
    const QString text = QString::fromUtf8(what) + u" \"" + key + u"\": " + outcome.errorString;
    throw CredentialStoreError(text.toStdString());
}

} // namespace

std::shared_ptr<KeychainCredentialStore::Remembered> KeychainCredentialStore::processMemory()
{
    // A function-local static, created on first use, so every store in the process shares the same
    // cache.
    static const std::shared_ptr<Remembered> memory = std::make_shared<Remembered>();
    return memory;
}

QString KeychainCredentialStore::serviceName()
{
    return QStringLiteral("Quorvane");
}

QCoro::Task<std::optional<QString>> KeychainCredentialStore::read(QString key)
{
    // The local copy keeps the cache alive across the suspension even if this store is deleted
    // meanwhile.
    const std::shared_ptr<Remembered> remembered = m_remembered;
    // A cached nullopt is a known absence and is returned without starting a job.
    if (const auto known = remembered->values.constFind(key); known != remembered->values.constEnd())
        co_return *known;
    // value() gives 0 for a key that has never changed.
    const quint64 generation = remembered->generation.value(key);
    // Named, not a temporary in the co_await: g++ 12 destroys such temporaries twice.
    KeychainJobAwaiter running([key] {
        auto *job = new QKeychain::ReadPasswordJob(serviceName());
        job->setKey(key);
        return job;
    });
    // For example, a read starts at generation 0, and a write runs meanwhile and bumps it to 1 and
    // then 2. When the read resumes, 0 is not 2, so its possibly stale value is not cached.
    const KeychainJobOutcome outcome = co_await running;
    std::optional<QString> value;
    // EntryNotFound is not an error here: it yields an empty optional, and that absence is cached
    // like a value.
    if (outcome.error == QKeychain::NoError)
        value = outcome.textData;
    else if (outcome.error != QKeychain::EntryNotFound)
        fail("Could not read the credential", key, outcome);
    if (remembered->generation.value(key) == generation)
        remembered->values.insert(key, value);
    co_return value;
}

QCoro::Task<void> KeychainCredentialStore::write(QString key, QString value)
{
    const std::shared_ptr<Remembered> remembered = m_remembered;
    // Bumped and uncached before the job, so reads during it go to the keychain and cannot cache
    // what they find.
    ++remembered->generation[key];
    remembered->values.remove(key);
    KeychainJobAwaiter running([key, value] {
        auto *job = new QKeychain::WritePasswordJob(serviceName());
        job->setKey(key);
        job->setTextData(value);
        return job;
    });
    const KeychainJobOutcome outcome = co_await running;
    // After a failure the generation stays bumped and the key uncached, so the next read asks the
    // keychain.
    if (outcome.error != QKeychain::NoError)
        fail("Could not store the credential", key, outcome);
    // Bumped again so that reads which started while the job ran still discard their results.
    ++remembered->generation[key];
    remembered->values.insert(key, value);
}

QCoro::Task<void> KeychainCredentialStore::remove(QString key)
{
    const std::shared_ptr<Remembered> remembered = m_remembered;
    ++remembered->generation[key];
    remembered->values.remove(key);
    KeychainJobAwaiter running([key] {
        auto *job = new QKeychain::DeletePasswordJob(serviceName());
        job->setKey(key);
        return job;
    });
    const KeychainJobOutcome outcome = co_await running;
    // Removing an entry that is not there leaves the store as the caller wants it.
    if (outcome.error != QKeychain::NoError && outcome.error != QKeychain::EntryNotFound)
        fail("Could not remove the credential", key, outcome);
    ++remembered->generation[key];
    // The absence is cached so later reads skip the keychain.
    remembered->values.insert(key, std::nullopt);
}

} // namespace quorvane
