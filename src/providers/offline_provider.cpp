/*
 * Keeps the signed-in account's encrypted offline cache, tracks whether the backend can be
 * reached, and publishes what the offline bar shows. Holders read their kept section when they are
 * created and call keep with each fresh answer. The first keep makes a key and stores it through
 * the auth service, and it removes the file if storing fails. open must run after sign-in, before
 * anything is kept, and reopens an existing cache under its key. While offline, scheduleRetry runs
 * the installed retry with a doubling pause. A generation count cancels that pause whenever the
 * backend or the network comes back.
 */
#include "providers/offline_provider.h"

#include "platform/preferences_store.h"
#include "providers/session_services.h"
#include "providers/version_gate_provider.h"
#include "services/backend_reachability.h"
#include "services/cache_crypto.h"
#include "services/session_storage.h"

#include <QFile>
#include <QNetworkInformation>
#include <QTimer>

#include <nlohmann/json.hpp>

#include <algorithm>

namespace quorvane {

namespace {

// The section holding the minimum app version the gate last reported; open reads it to close the
// gate again at start, and keepMinimumVersion rewrites it.
constexpr char minimumVersionSection[] = "minAppVersion"; // no constructor at load

// One scheduler for the whole process, empty until setScheduler installs one; scheduleRetry falls
// back to a Qt single-shot timer while it is empty.
OfflineNotifier::Scheduler &scheduler()
{
    static OfflineNotifier::Scheduler installed;
    return installed;
}

QString accountOf(const PlatformServices &platform)
{
    std::optional<QString> email;
    try {
        if (platform.preferences)
            email = platform.preferences->read(SessionStorage::emailKey());
    } catch (...) {
        email.reset();
    }
    // A store that throws, or a missing or blank address, gives the shared name "account", so the
    // cache still has an owner name.
    return email && !email->trimmed().isEmpty() ? *email : QStringLiteral("account");
}

} // namespace

const Provider<OfflineNotifier> offlineProvider{providerNames::offline, [](Registry &registry) {
                                                    const PlatformServices &platform = registry.platform();
                                                    std::optional<AuthService> auth;
                                                    // Both stores are needed to build the auth service;
                                                    // without it the key is marked unusable and nothing
                                                    // is kept.
                                                    if (platform.credentials && platform.preferences)
                                                        auth = authServiceFor(platform);
                                                    return std::make_unique<OfflineNotifier>(std::move(auth),
                                                                                             accountOf(platform));
                                                }};

void OfflineNotifier::setScheduler(Scheduler installed)
{
    scheduler() = std::move(installed);
}

OfflineNotifier::OfflineNotifier(std::optional<AuthService> auth, QString account)
    : m_auth(std::move(auth))
    , m_account(std::move(account))
    , m_keyUnusable(!m_auth)
{
    connect(&BackendReachability::instance(), &BackendReachability::changed, this,
            &OfflineNotifier::reachabilityChanged);
    // Signed in again while the backend is still out of reach.
    if (!BackendReachability::instance().isReachable())
        reachabilityChanged(false);
}

OfflineNotifier::~OfflineNotifier() = default;

void OfflineNotifier::followVersionGate()
{
    // Only once signed in: the gate is the home screen's, built over the
    // platform's app info, and is not made on behalf of anyone else.
    if (m_followsGate)
        return;
    // Set before connecting, so calling open again never connects a second time.
    m_followsGate = true;
    connect(&Registry::instance().read(versionGateProvider), &StateHolder::changed, this,
            &OfflineNotifier::keepMinimumVersion);
}

void OfflineNotifier::open(const std::optional<QString> &key)
{
    m_signedIn = true;
    followVersionGate();
    if (!key)
        return;
    // The key arrives as Base64. A value that decodes to the wrong length leaves the cache closed,
    // and keep then makes a fresh key at the first answer.
    QByteArray bytes = QByteArray::fromBase64(key->toLatin1());
    if (bytes.size() != cacheCrypto::keyBytes)
        return;
    // Opens the kept file under this key for this account.
    m_cache = OfflineCache(std::move(bytes), m_account);
    // A holder made before the session was known (the tray reads the unread
    // count and the wallet's balance at once) holds nothing yet: its
    // successor starts from what the cache kept.
    for (const char *name : {providerNames::dashboard, providerNames::clients, providerNames::notifications,
                             providerNames::wallet, providerNames::tickets, providerNames::storeSettings})
        Registry::instance().invalidate(QString::fromLatin1(name));
    // The gate the last answer announced closes again before anything is shown.
    if (const nlohmann::json *minimum = m_cache.value(minimumVersionSection); minimum && minimum->is_string())
        Registry::instance().read(versionGateProvider).report(QString::fromStdString(minimum->get<std::string>()));
}

const nlohmann::json *OfflineNotifier::cached(const std::string &section) const
{
    return m_cache.value(section);
}

QDateTime OfflineNotifier::cachedAt(const std::string &section) const
{
    return m_cache.keptAt(section);
}

void OfflineNotifier::keep(const std::string &section, const nlohmann::json &value)
{
    // Before open, or once disposed, an answer is dropped and the bar is left as it is.
    if (isDisposed() || !m_signedIn)
        return;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // Each fresh answer is dated here; if the backend is later lost with no cached date shown,
    // reachabilityChanged uses this time as the bar's date.
    m_lastAnswer = now;
    if (!m_cache.isOpen() && !m_keyUnusable) {
        const QByteArray key = cacheCrypto::newKey();
        if (key.isEmpty()) {
            // An empty new key marks the key unusable for the rest of this notifier, so later
            // keeps skip the attempt.
            m_keyUnusable = true;
        } else {
            m_cache = OfflineCache(key, m_account);
            // The cache is opened and written before the auth service confirms the key. The
            // QPointer lets the storing task see whether this notifier is gone when it finishes.
            storeKey(QPointer<OfflineNotifier>(this), *m_auth, QString::fromLatin1(key.toBase64()));
        }
    }
    if (m_cache.isOpen()) {
        m_cache.keep(section, value, now);
        // The minimum announced before the cache had its key.
        keepMinimumVersion();
    }
    // The default state clears shownFrom, updating and offline together, so the bar goes away.
    setState(OfflineState{});
}

QCoro::Task<void> OfflineNotifier::storeKey(QPointer<OfflineNotifier> self, AuthService auth, QString key)
{
    try {
        QCoro::Task<void> storing = auth.setCacheKey(key);
        co_await std::move(storing);
    } catch (...) {
        // A file whose key is not kept could never be read: none is left behind.
        if (self) {
            // The path is read before the cache is reset so the file can still be removed
            // afterward.
            const QString path = self->m_cache.filePath();
            self->m_cache = OfflineCache();
            self->m_keyUnusable = true;
            QFile::remove(path);
        }
    }
}

void OfflineNotifier::startedFromCache()
{
    OfflineState next = state();
    // The bar dates the screen by the cache's oldest kept time; `updating` stays off while
    // offline, since no refresh can reach the backend.
    next.shownFrom = m_cache.oldest(minimumVersionSection);
    next.updating = next.shownFrom.isValid() && !next.offline;
    setState(next);
}

void OfflineNotifier::setRetry(std::function<void()> retry)
{
    m_retry = std::move(retry);
}

void OfflineNotifier::reachabilityChanged(bool reachable)
{
    OfflineState next = state();
    if (reachable) {
        next.offline = false;
        // Back online, `updating` shows only while cached data is dated on screen. The pause
        // restarts at 5 s, and bumping the generation turns any pending retry into a no-op.
        next.updating = next.shownFrom.isValid();
        m_delay = firstRetry;
        ++m_retryGeneration;
        setState(next);
        return;
    }
    next.offline = true;
    next.updating = false;
    // An existing date is kept; otherwise the last fresh answer's time, or else the cache's oldest
    // time, says how old the screen is.
    if (!next.shownFrom.isValid())
        next.shownFrom = m_lastAnswer.isValid() ? m_lastAnswer : m_cache.oldest(minimumVersionSection);
    setState(next);
    scheduleRetry();
    // The network information backend is loaded here only when none is loaded yet; its Online
    // report then triggers an immediate retry.
    if (QNetworkInformation::instance() == nullptr
        && QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability)) {
        connect(QNetworkInformation::instance(), &QNetworkInformation::reachabilityChanged, this,
                [this](QNetworkInformation::Reachability reachability) {
                    if (reachability == QNetworkInformation::Reachability::Online)
                        networkOnline();
                });
    }
}

void OfflineNotifier::scheduleRetry()
{
    // Each schedule takes a new generation, so only the latest scheduled run acts; an earlier
    // timer that still fires finds a mismatch and returns.
    const quint64 generation = ++m_retryGeneration;
    const std::chrono::milliseconds delay = m_delay;
    // For example, retries wait 5, 10, 20, 40 and 80 s, then 120 s each time after, since the
    // doubling stops at longestRetry.
    m_delay = std::min(m_delay * 2, longestRetry);
    QPointer<OfflineNotifier> self(this);
    auto run = [self, generation] {
        if (!self || self->isDisposed() || self->m_retryGeneration != generation || !self->state().offline)
            return;
        // The next attempt is scheduled before the retry runs, so a retry that does not bring the
        // backend back still leads to another.
        self->scheduleRetry();
        if (self->m_retry)
            self->m_retry();
    };
    if (scheduler())
        scheduler()(delay, this, std::move(run));
    else
        QTimer::singleShot(delay, this, std::move(run));
}

void OfflineNotifier::networkOnline()
{
    if (!state().offline)
        return;
    // A network-up report resets the pause and retries at once; the new schedule supersedes the
    // longer pending one.
    m_delay = firstRetry;
    scheduleRetry();
    if (m_retry)
        m_retry();
}

void OfflineNotifier::keepMinimumVersion()
{
    const QString minimum = Registry::instance().read(versionGateProvider).state().minRequiredVersion;
    // With no reported minimum, no open cache or no session there is nothing to keep; keep calls
    // this again once the cache has opened.
    if (minimum.isEmpty() || !m_cache.isOpen() || !m_signedIn || isDisposed())
        return;
    const nlohmann::json *kept = m_cache.value(minimumVersionSection);
    // An unchanged minimum is not kept again, so repeated gate notifications leave the section as
    // it is.
    if (kept && kept->is_string() && kept->get<std::string>() == minimum.toStdString())
        return;
    m_cache.keep(minimumVersionSection, minimum.toStdString(), QDateTime::currentDateTimeUtc());
}

std::optional<QString> OfflineNotifier::changesHeld()
{
    // The holder is read through the registry, so this static call checks the running session's
    // holder.
    if (Registry::instance().read(offlineProvider).allowsChanges())
        return std::nullopt;
    return offlineReason();
}

} // namespace quorvane
