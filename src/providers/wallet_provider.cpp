/*
 * Builds and runs the wallet holder. `createWallet` seeds the holder with the offline cache's
 * wallet, if one parses. The constructor publishes that wallet before it connects the low-balance
 * warning, so only later states can raise a desktop toast. The loading, loaded and failed
 * overrides shape each state around a wallet read. Only `cards` carries over from the previous
 * state, and a read that lands also works out the balance history and runway. `topUp` and the card
 * changes are coroutines. They guard the holder with a QPointer, keep their busy flags up for
 * their whole run, and report failures as text rather than exceptions.
 */
#include "providers/wallet_provider.h"

#include "config/build_settings.h"
#include "platform/platform_services.h"
#include "platform/preferences_store.h"
#include "providers/offline_provider.h"
#include "providers/session_services.h"
#include "services/api_exception.h"
#include "services/checkout_address.h"
#include "services/csv_tables.h"
#include "services/desktop_notification_service.h"
#include "services/error_text.h"

#include <QPointer>

#include <nlohmann/json.hpp>

namespace quorvane {

namespace {

// A null pointer from `cached` means nothing is kept under "wallet"; `fromCacheJson` decides
// whether what is kept still reads as a wallet.
std::unique_ptr<WalletNotifier> createWallet(Registry &registry)
{
    const OfflineNotifier &offline = registry.read(offlineProvider);
    std::optional<WalletData> cached;
    if (const nlohmann::json *kept = offline.cached(WalletNotifier::cacheSection))
        cached = WalletData::fromCacheJson(*kept);
    // Only a wallet that parsed takes the cache's time. Otherwise `at` is a null QDateTime, which
    // `loadingState` and `failedState` treat as not cached.
    const QDateTime at = cached ? offline.cachedAt(WalletNotifier::cacheSection) : QDateTime();
    return std::make_unique<WalletNotifier>(apiServiceFor(registry.platform()), registry.platform().preferences,
                                            std::move(cached), at);
}

} // namespace

const Provider<WalletNotifier> walletProvider{providerNames::wallet, &createWallet};

// The fetch lambda is the read the base runs on load and refresh. The clock defaults to the system
// time until `setClock` replaces it.
WalletNotifier::WalletNotifier(ApiService api, PreferencesStore *preferences, std::optional<WalletData> cached,
                               QDateTime cachedAt)
    : RemoteNotifier(std::move(api), [](const ApiService &service) { return service.getWalletData(); })
    , m_preferences(preferences)
    , m_clock([] { return QDateTime::currentDateTime(); })
{
    // Before the warning is connected: old figures warn no one.
    if (cached) {
        // `loadedState` works out the history and runway from the cached transactions as of
        // `now()` at construction, the same way a fresh read would.
        WalletState start = loadedState(state(), std::move(*cached));
        // Set after `loadedState`, because that method starts from a state that keeps only
        // `cards`, so its result never carries a `cachedAt`.
        start.cachedAt = std::move(cachedAt);
        publish(std::move(start));
    }
    // Connected only now: the cached wallet published above emitted its change before any warning
    // slot was attached.
    connect(this, &StateHolder::changed, this, &WalletNotifier::warnIfRunningOut);
}

void WalletNotifier::keepAnswer(const WalletData &read)
{
    // Stores the read as JSON under "wallet" through the registry's single instance, so the next
    // start can seed from it.
    Registry::instance().read(offlineProvider).keep(cacheSection, read.toCacheJson());
}

namespace {

// A copy of everything but the error, which the setter drops.
WalletState withoutError(const WalletState &current)
{
    // Copies the whole state, busy flags and cards included, and drops only the error.
    WalletState next = current;
    next.error.reset();
    return next;
}

// What a wallet read leaves alone: what the top-up and the cards keep.
WalletState keepingWhatReadsDoNotDecide(const WalletState &current)
{
    // Every other field starts at its default. `loadedState` copies the first-top-up flag and the
    // threshold back from `current` itself.
    WalletState next;
    next.cards = current.cards;
    return next;
}

} // namespace

void WalletNotifier::setIsFirstTopUp(bool isFirstTopUp)
{
    // Starts from the current state minus its error, so learning the flag also clears a red bar's
    // text.
    WalletState next = withoutError(state());
    next.isFirstTopUp = isFirstTopUp;
    publish(std::move(next));
}

// A state with a valid `cachedAt` comes back unchanged. A non-cached one loses its balances,
// transactions and learnt values, but not its cards.
WalletState WalletNotifier::loadingState(const WalletState &current) const
{
    // The kept wallet stays while the fresh one is read: no spinner flash.
    if (current.cachedAt.isValid())
        return current;
    // A full load forgets what was learnt (first top-up, threshold).
    WalletState next = keepingWhatReadsDoNotDecide(current);
    next.status = LoadingStatus::loading;
    return next;
}

// The threshold falls back to the current state's when the read has none. For example, current
// 5000 and a read with no threshold gives 5000. After a non-cached `loadingState` the current
// threshold is already back to 0.
WalletState WalletNotifier::loadedState(const WalletState &current, WalletData read) const
{
    WalletState next = keepingWhatReadsDoNotDecide(current);
    next.status = LoadingStatus::loaded;
    next.mainBalanceCents = read.mainBalanceCents;
    next.profitBalanceCents = read.profitBalanceCents;
    next.transactions = std::move(read.transactions);
    next.autoTopupEnabled = read.autoTopupEnabled;
    next.autoTopupThresholdCents = read.autoTopupThresholdCents.value_or(current.autoTopupThresholdCents);
    next.isFirstTopUp = current.isFirstTopUp;
    // One instant for both insights, so the history and the runway agree on "now".
    next.insightsAsOf = now();
    next.balanceHistory = balanceHistory(next.transactions);
    next.runway = forecastRunway(next.transactions, next.mainBalanceCents, next.autoTopupEnabled,
                                 next.autoTopupThresholdCents, next.insightsAsOf);
    // The result has no `cachedAt`, so the first fresh read ends the cached mode for later loads
    // and failures.
    return next;
}

// The refresh flag is ignored: a load and a refresh fail alike.
WalletState WalletNotifier::failedState(const WalletState &current, const QString &error, bool) const
{
    // Offline: the kept wallet is what there is; the offline bar says how old it is.
    if (current.cachedAt.isValid())
        return current;
    WalletState next = keepingWhatReadsDoNotDecide(current);
    next.status = LoadingStatus::error;
    next.error = error;
    return next;
}

ExportOutcome WalletNotifier::exportCsv(const QString &path) const
{
    // Exports the transactions held at this moment, in the backend's order.
    const CsvWriter csv = transactionsCsv(state().transactions);
    // `save` gives back failure text or nothing. Only on success is the row count reported.
    if (const std::optional<QString> failure = csv.save(path))
        return ExportOutcome{ExportOutcome::Kind::failed, *failure, path, 0};
    return ExportOutcome{ExportOutcome::Kind::written, {}, path, csv.rowCount()};
}

// Takes the date from the holder's clock, so a test clock changes the proposed name too.
QString WalletNotifier::exportFileName() const
{
    return quorvane::exportFileName(QStringLiteral("transactions"), now().date());
}

// For example, 0 or a negative count gives "less than a day", 1 the singular text, and 3 "about 3
// more days".
QString WalletNotifier::lowBalanceWarningText(qint64 days)
{
    if (days <= 0)
        return QStringLiteral("Your balance lasts less than a day");
    if (days == 1)
        return QStringLiteral("Your balance lasts about 1 more day");
    return QStringLiteral("Your balance lasts about %1 more days").arg(days);
}

// Runs on every published change. It returns early unless a loaded wallet has auto top-up off and
// a runway shorter than `kRunwayWarningDays`.
void WalletNotifier::warnIfRunningOut()
{
    const WalletState &current = state();
    if (current.status != LoadingStatus::loaded || current.autoTopupEnabled || !current.runway
        || current.runway->days >= kRunwayWarningDays)
        return;
    const QDate today = now().date();
    // An in-memory guard for this run, so repeated changes on the same day skip the preference
    // read.
    if (m_warnedOn == today)
        return;
    if (m_preferences) {
        const std::optional<QString> stored = m_preferences->read(lowBalanceWarnedKey());
        // A day stored by an earlier run that equals today counts as warned: no toast, and the
        // in-memory guard is set.
        if (stored && QDate::fromString(*stored, Qt::ISODate) == today) {
            m_warnedOn = today;
            return;
        }
        // Written before the toast is shown. With no preferences store only `m_warnedOn` limits
        // the warning, once per day per run.
        m_preferences->write(lowBalanceWarnedKey(), today.toString(Qt::ISODate));
    }
    m_warnedOn = today;
    // The fixed notification id makes a new warning replace an older one still on screen.
    DesktopNotificationService::instance().showToast(lowBalanceNotificationId, QStringLiteral("Low balance"),
                                                     lowBalanceWarningText(current.runway->days),
                                                     QStringLiteral("low_balance"));
}

// Rethrows so the exception's type picks the text. API messages that contain "too many" or "rate",
// in any case, get the fixed wait text; other API messages are shown as they are.
QString WalletNotifier::topUpFailureText(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const ApiException &error) {
        const QString lower = error.message().toLower();
        if (lower.contains(QLatin1String("too many")) || lower.contains(QLatin1String("rate")))
            return QStringLiteral("Too many failed attempts. Please wait 30 minutes and try again.");
        return error.message();
    } catch (...) {
        // Any other exception goes through the shared `errorText`.
        return errorText(std::current_exception());
    }
}

// The flow is: create a payment intent, record whether this is the first top-up, read the session
// token, and build the checkout address. Each step's failure ends the coroutine with a `failed`
// outcome.
QCoro::Task<TopUpOutcome> WalletNotifier::topUp(qint64 cents)
{
    // A top-up already running (busy count above 0) yields the default outcome, whose kind is
    // `ignored`.
    if (busyCount(&WalletState::isToppingUp) > 0)
        co_return TopUpOutcome{};
    // No payment is prepared while the backend is out of reach, nor later.
    if (std::optional<QString> held = OfflineNotifier::changesHeld())
        co_return TopUpOutcome{TopUpOutcome::Kind::failed, *held, {}};
    QPointer<WalletNotifier> self(this);
    // Held by value: the session's services must outlive a holder discarded mid-way.
    const ApiService service = api();
    // The spinner stops on every path, whether or not anyone still shows it.
    auto running = busy(&WalletState::isToppingUp);

    // Dollars as a double, for example 2550 cents becomes 25.5.
    auto creating = attemptValue(service, [cents](const ApiService &api) {
        return api.createTopUpIntent(double(cents) / 100.0);
    });
    const Attempted<TopUpIntent> intent = co_await std::move(creating);
    if (!intent.succeeded())
        co_return TopUpOutcome{TopUpOutcome::Kind::failed, topUpFailureText(intent.raised), {}};
    // Recorded as soon as the intent exists, even if the token step fails afterwards.
    if (self && !self->isDisposed())
        self->setIsFirstTopUp(intent.value->isFirstTopUp);

    // The token comes from the auth service of the held `ApiService` copy, not through the holder.
    auto reading = attemptCall(service.auth(), [](const AuthService &auth) { return auth.getToken(); });
    const Attempted<std::optional<QString>> token = co_await std::move(reading);
    // Signed out meanwhile (the wallet discarded with the session): a checkout
    // signed with the token would be opened for nobody.
    if (!self || self->isDisposed())
        co_return TopUpOutcome{TopUpOutcome::Kind::abandoned, {}, {}};
    if (!token.succeeded())
        co_return TopUpOutcome{TopUpOutcome::Kind::failed, topUpFailureText(token.raised), {}};
    // The token is optional; an absent one gives an empty string in the address.
    co_return TopUpOutcome{TopUpOutcome::Kind::ready, {},
                           checkoutAddress(BuildSettings::panelBaseUrl(), intent.value->clientSecret, cents,
                                           token.value->value_or(QString()))};
}

// `loadPart` fills `cards` as a part on its own, so wallet reads leave it alone.
QCoro::Task<void> WalletNotifier::loadCards()
{
    return loadPart<QList<PaymentCard>>(&WalletState::cards,
                                        [](const ApiService &service) { return service.getCards(); });
}

// A held change returns the hold's text at once. A backend failure returns its text, and `cards`
// is left as it was.
QCoro::Task<std::optional<QString>> WalletNotifier::setDefaultCard(QString cardId)
{
    if (std::optional<QString> held = OfflineNotifier::changesHeld())
        co_return held;
    QPointer<WalletNotifier> self(this);
    auto running = busy(&WalletState::changingCards);
    auto sent = attempt(api(), [cardId](const ApiService &service) { return service.setDefaultCard(cardId); });
    const std::optional<QString> failure = co_await std::move(sent);
    // The card reload is started but not awaited: the result comes back without waiting for the
    // new list.
    if (self && !failure)
        self->loadCards();
    co_return failure;
}

QCoro::Task<std::optional<QString>> WalletNotifier::deleteCard(QString cardId)
{
    if (std::optional<QString> held = OfflineNotifier::changesHeld())
        co_return held;
    QPointer<WalletNotifier> self(this);
    auto running = busy(&WalletState::changingCards);
    auto sent = attempt(api(), [cardId](const ApiService &service) { return service.deleteCard(cardId); });
    const std::optional<QString> failure = co_await std::move(sent);
    // As for `setDefaultCard`, the cards are read again only after a success and only if the
    // holder still exists.
    if (self && !failure)
        self->loadCards();
    co_return failure;
}

} // namespace quorvane
