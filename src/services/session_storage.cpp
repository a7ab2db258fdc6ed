/*
 * Routes each key to its store: the token and the offline cache key to the credential store, every
 * other key to the preferences store. Token reads, writes and removals pass through
 * KeyringActivity, and completed token writes and removals raise a process-wide counter.
 * TokenReplacement objects raise and lower a second counter while they live.
 */
#include "services/session_storage.h"

#include "platform/credential_store.h"
#include "platform/preferences_store.h"
#include "services/keyring_activity.h"
#include "services/offline_cache.h"

namespace quorvane {

namespace {

// The preferences store answers at once; running it inside a task keeps one
// asynchronous shape for callers and turns its failures into task failures.
QCoro::Task<std::optional<QString>> readPreference(PreferencesStore *store, QString key)
{
    co_return store->read(key);
}

QCoro::Task<void> writePreference(PreferencesStore *store, QString key, QString value)
{
    store->write(key, value);
    co_return;
}

QCoro::Task<void> removePreference(PreferencesStore *store, QString key)
{
    store->remove(key);
    co_return;
}

// A function-local static, shared by every SessionStorage in the process since tokenGeneration is
// static.
quint64 &tokenChanges()
{
    static quint64 changes = 0;
    return changes;
}

// The number of TokenReplacement objects alive; overlapping ones each count.
int &tokenReplacements()
{
    static int running = 0;
    return running;
}

// Counted once the store has taken the change: until then a read still sees
// the earlier token.
QCoro::Task<void> countedTokenChange(QCoro::Task<void> change)
{
    // A change that raises is not counted: the failure passes on and the generation stays.
    co_await std::move(change);
    ++tokenChanges();
}

} // namespace

SessionStorage::SessionStorage(CredentialStore &credentials, PreferencesStore &preferences)
    : m_credentials(&credentials)
    , m_preferences(&preferences)
{
}

QCoro::Task<std::optional<QString>> SessionStorage::read(QString key) const
{
    // Only the token is watched; the offline cache key goes to the credential store unwatched and,
    // on write or removal, uncounted.
    if (key == tokenKey())
        return KeyringActivity::watch(KeyringActivity::Operation::read, m_credentials->read(std::move(key)));
    if (key == OfflineCache::keyEntry())
        return m_credentials->read(std::move(key));
    return readPreference(m_preferences, std::move(key));
}

QCoro::Task<void> SessionStorage::write(QString key, QString value) const
{
    // Example: a request notes generation 3 when it reads the token; once this write completes the
    // generation is 4, so a later refusal of that request is told apart from the end of the
    // session.
    if (key == tokenKey())
        return countedTokenChange(KeyringActivity::watch(KeyringActivity::Operation::write,
                                                         m_credentials->write(std::move(key), std::move(value))));
    if (key == OfflineCache::keyEntry())
        return m_credentials->write(std::move(key), std::move(value));
    return writePreference(m_preferences, std::move(key), std::move(value));
}

QCoro::Task<void> SessionStorage::remove(QString key) const
{
    if (key == tokenKey())
        return countedTokenChange(
            KeyringActivity::watch(KeyringActivity::Operation::remove, m_credentials->remove(std::move(key))));
    if (key == OfflineCache::keyEntry())
        return m_credentials->remove(std::move(key));
    return removePreference(m_preferences, std::move(key));
}

quint64 SessionStorage::tokenGeneration()
{
    return tokenChanges();
}

SessionStorage::TokenReplacement::TokenReplacement()
{
    ++tokenReplacements();
}

SessionStorage::TokenReplacement::~TokenReplacement()
{
    --tokenReplacements();
}

// True while at least one TokenReplacement is alive.
bool SessionStorage::tokenBeingReplaced()
{
    return tokenReplacements() > 0;
}

} // namespace quorvane
