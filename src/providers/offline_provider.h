#pragma once

#include "providers/registry.h"
#include "services/auth_service.h"
#include "services/offline_cache.h"

#include <QDateTime>
#include <QPointer>
#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace quorvane {

// What the offline bar shows.
struct OfflineState
{
    // When the data on screen was last answered by the backend; invalid while
    // what is shown is fresh.
    QDateTime shownFrom;
    // The first refresh over cached data is running.
    bool updating = false;
    // The backend could not be reached at the last attempt: changes are off.
    bool offline = false;

    bool showsBar() const { return shownFrom.isValid() || offline; }
    friend bool operator==(const OfflineState &, const OfflineState &) = default;
};

// The signed-in session's offline cache (OfflineCache) and whether the backend
// can be reached. Holders keep their last good answer here and start from it;
// while the backend cannot be reached the notifier asks for a refresh of
// everything with a growing pause (5 s, doubling, at most 2 minutes), or at
// once when the system says the network is back. Discarded at sign-out.
class OfflineNotifier final : public StateNotifier<OfflineState>
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(OfflineNotifier)

public:
    static constexpr std::chrono::milliseconds firstRetry{5000};
    static constexpr std::chrono::milliseconds longestRetry{120000};
    // Runs `run` after `delay` unless `context` is gone; tests install a fake clock.
    using Scheduler = std::function<void(std::chrono::milliseconds delay, QObject *context, std::function<void()> run)>;
    static void setScheduler(Scheduler scheduler);

    // The reason a change is not offered while offline (tool tips, accessible descriptions).
    static QString offlineReason()
    {
        return QStringLiteral("Not available offline: nothing is sent until the connection is back.");
    }

    // Without `auth` (no session stores) nothing is kept.
    OfflineNotifier(std::optional<AuthService> auth, QString account);
    ~OfflineNotifier() override;

    // Once signed in (at a start with a stored session, or a sign-in): opens
    // the account's cache under the key read with the session. Without a key,
    // or with one that is not ours, a new one is made at the first keep.
    // Until then nothing is kept, so a read that completes after a sign-out
    // leaves nothing behind.
    void open(const std::optional<QString> &key);

    // The kept answer of a section and when it was kept.
    const nlohmann::json *cached(const std::string &section) const;
    QDateTime cachedAt(const std::string &section) const;
    // Keeps a section's fresh answer (making the key at the first one) and
    // counts it as the backend answering: the bar's cached time goes.
    void keep(const std::string &section, const nlohmann::json &value);

    // The home screen shows cached data and has started the first refresh.
    void startedFromCache();
    // What runs when the backend may be back (the home screen's refresh of everything).
    void setRetry(std::function<void()> retry);

    bool allowsChanges() const { return !state().offline; }
    // The reason while the running session's backend cannot be reached,
    // nothing otherwise: a holder's change returns it unsent, whoever asked
    // (a held control's Enter key, the palette, a sheet opened before).
    static std::optional<QString> changesHeld();
    // The pause before the next retry.
    std::chrono::milliseconds nextRetryDelay() const { return m_delay; }

private:
    void reachabilityChanged(bool reachable);
    void scheduleRetry();
    void networkOnline();
    void keepMinimumVersion();
    void followVersionGate();
    static QCoro::Task<void> storeKey(QPointer<OfflineNotifier> self, AuthService auth, QString key);

    std::optional<AuthService> m_auth;
    QString m_account;
    OfflineCache m_cache;
    bool m_keyUnusable = false;
    bool m_signedIn = false;
    bool m_followsGate = false;
    QDateTime m_lastAnswer;
    std::function<void()> m_retry;
    std::chrono::milliseconds m_delay = firstRetry;
    quint64 m_retryGeneration = 0;
};

extern const Provider<OfflineNotifier> offlineProvider;

} // namespace quorvane
