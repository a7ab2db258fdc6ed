/*
 * Builds the storefront settings holder from the offline cache and carries out its reads and
 * changes. The factory seeds it with the kept record and its time, and the loading and failure
 * overrides keep that record shown while both are present. Each change runs through change(),
 * which returns unsent while changes are held, otherwise sends, rereads the record once accepted
 * and, on any failure, republishes the held settings with the error.
 */
#include "providers/store_settings_provider.h"

#include "providers/offline_provider.h"
#include "providers/session_services.h"

#include <nlohmann/json.hpp>

#include <QPointer>

namespace quorvane {

namespace {

std::unique_ptr<StoreSettingsNotifier> createStoreSettings(Registry &registry)
{
    const OfflineNotifier &offline = registry.read(offlineProvider);
    std::optional<StoreSettings> cached;
    if (const nlohmann::json *kept = offline.cached(StoreSettingsNotifier::cacheSection))
        cached = StoreSettings::fromCacheJson(*kept);
    // The time is read only when a record was kept; otherwise it stays invalid, which the loading
    // and failure overrides treat as no cache.
    const QDateTime at = cached ? offline.cachedAt(StoreSettingsNotifier::cacheSection) : QDateTime();
    return std::make_unique<StoreSettingsNotifier>(apiServiceFor(registry.platform()), std::move(cached), at);
}

} // namespace

const Provider<StoreSettingsNotifier> storeSettingsProvider{providerNames::storeSettings, &createStoreSettings};

// With a cached record the holder starts loaded, without an error and marked with the cache time;
// without one it starts in the default initial state. Every load calls getStoreSettings.
StoreSettingsNotifier::StoreSettingsNotifier(ApiService api, std::optional<StoreSettings> cached, QDateTime cachedAt)
    : RemoteNotifier(
        std::move(api), [](const ApiService &service) { return service.getStoreSettings(); },
        cached ? StoreSettingsState{LoadingStatus::loaded, std::move(cached), std::nullopt, false, std::move(cachedAt)}
               : StoreSettingsState{})
{
}

// Both checks are needed: loadedState and a saving change clear cachedAt, so after the first fresh
// record loads fall back to the base behaviour.
StoreSettingsState StoreSettingsNotifier::loadingState(const StoreSettingsState &current) const
{
    // The kept record stays on screen while the fresh one is read: no spinner flash.
    if (current.cachedAt.isValid() && current.settings)
        return current;
    return RemoteNotifier::loadingState(current);
}

// A fresh record replaces whatever is held and drops any error, saving flag and cache time.
StoreSettingsState StoreSettingsNotifier::loadedState(const StoreSettingsState &, StoreSettings settings) const
{
    return StoreSettingsState{LoadingStatus::loaded, std::move(settings), std::nullopt, false, {}};
}

StoreSettingsState StoreSettingsNotifier::failedState(const StoreSettingsState &current, const QString &error,
                                                      bool wasRefresh) const
{
    // Offline: the kept record is what there is; the offline bar says how old it is.
    if (current.cachedAt.isValid() && current.settings)
        return current;
    return RemoteNotifier::failedState(current, error, wasRefresh);
}

// Each accepted record is written to the offline cache under cacheSection, where the factory looks
// at the next start.
void StoreSettingsNotifier::keepAnswer(const StoreSettings &settings)
{
    Registry::instance().read(offlineProvider).keep(cacheSection, settings.toCacheJson());
}

template <typename Send>
QCoro::Task<Attempted<AttemptValueOf<ApiService, Send>>> StoreSettingsNotifier::change(Send send, Shows shows,
                                                                                    std::optional<MarginShown> margin)
{
    // Nothing is sent while the backend is out of reach, nor kept to send later.
    if (std::optional<QString> held = OfflineNotifier::changesHeld()) {
        // An unsent change carries no value, only the text of why changes are held.
        Attempted<AttemptValueOf<ApiService, Send>> unsent;
        unsent.failure = std::move(*held);
        // An optimistic margin goes back at once.
        if (margin && state().settings && state().settings->profitMargin() == margin->shown)
            publish(StoreSettingsState{LoadingStatus::loaded, state().settings->withProfitMargin(margin->before),
                                       std::nullopt, false, state().cachedAt});
        co_return unsent;
    }
    // The holder may be destroyed during an await; after each resume self is checked before any
    // state is touched, and the outcome is just returned when it is gone.
    QPointer<StoreSettingsNotifier> self(this);
    std::optional<Busy> running;
    // Only saving changes take a Busy marker, held in running until the coroutine ends, and
    // republish the settings with error and cache time cleared.
    if (shows == Shows::saving) {
        running.emplace(busy());
        publish(StoreSettingsState{LoadingStatus::loaded, state().settings, std::nullopt, false, {}});
    }
    auto sending = attemptValue(api(), std::move(send));
    Attempted<AttemptValueOf<ApiService, Send>> outcome = co_await std::move(sending);
    if (!self)
        co_return outcome;
    // Accepted: the record is reread, and a failed reread turns the accepted outcome into a
    // failure carrying its text.
    if (outcome) {
        auto reading = self->readAfterChange();
        std::optional<QString> failure = co_await std::move(reading);
        if (!self || !failure)
            co_return outcome;
        outcome.value.reset();
        outcome.failure = std::move(*failure);
    }
    // Reached only on failure, with the settings held now, which a read may have replaced
    // meanwhile. Example: margin 30 held, updateProfitMargin(45) shows 45 with 30 as before;
    // refused while 45 still shows, 30 comes back; had another change shown 50 meanwhile, 50
    // stays.
    StoreSettingsState next{LoadingStatus::loaded, self->state().settings, outcome.failure, false, {}};
    // The margin goes back unless another margin or a record from the
    // backend has replaced the one this change showed.
    if (margin && next.settings && next.settings->profitMargin() == margin->shown)
        next.settings = next.settings->withProfitMargin(margin->before);
    self->publish(std::move(next));
    co_return outcome;
}

// Keeps only the failure text and drops the accepted value; nullopt means success.
StoreSettingsNotifier::Outcome StoreSettingsNotifier::failureOf(QCoro::Task<Attempted<Accepted>> changing)
{
    const Attempted<Accepted> answer = co_await std::move(changing);
    co_return answer.failed();
}

StoreSettingsNotifier::Outcome StoreSettingsNotifier::toggleStorefront(bool enabled)
{
    return failureOf(change([enabled](const ApiService &service) { return service.toggleStorefront(enabled); },
                            Shows::saving));
}

StoreSettingsNotifier::Outcome StoreSettingsNotifier::toggleSupportChat(bool enabled)
{
    return failureOf(change([enabled](const ApiService &service) { return service.toggleSupportChat(enabled); },
                            Shows::saving));
}

StoreSettingsNotifier::Outcome StoreSettingsNotifier::updateCurrency(QString code, QString symbol)
{
    return failureOf(change([code, symbol](const ApiService &service) { return service.updateCurrency(code, symbol); },
                            Shows::saving));
}

StoreSettingsNotifier::Outcome StoreSettingsNotifier::updateStoreName(QString name)
{
    return failureOf(
        change([name](const ApiService &service) { return service.updateStoreName(name); }, Shows::saving));
}

// The new margin shows at once, without isSaving. With no settings held nothing is shown, so there
// is nothing to put back.
StoreSettingsNotifier::Outcome StoreSettingsNotifier::updateProfitMargin(qint64 margin)
{
    std::optional<MarginShown> shown;
    if (state().settings) {
        shown = MarginShown{margin, state().settings->profitMargin()};
        publish(StoreSettingsState{LoadingStatus::loaded, state().settings->withProfitMargin(margin), std::nullopt,
                                   false, {}});
    }
    return failureOf(change([margin](const ApiService &service) { return service.updateProfitMargin(margin); },
                            Shows::nothing, shown));
}

StoreSettingsNotifier::Outcome StoreSettingsNotifier::updateSubdomain(QString subdomain)
{
    return failureOf(
        change([subdomain](const ApiService &service) { return service.updateSubdomain(subdomain); }, Shows::nothing));
}

// Not reduced by failureOf: on success the caller gets the DNS target.
QCoro::Task<Attempted<QString>> StoreSettingsNotifier::updateCustomDomain(QString customDomain)
{
    return change([customDomain](const ApiService &service) { return service.updateCustomDomain(customDomain); },
                  Shows::nothing);
}

StoreSettingsNotifier::Outcome StoreSettingsNotifier::updateColors(QString primaryColor, QString secondaryColor)
{
    auto send = [primaryColor, secondaryColor](const ApiService &service) {
        return service.updateColors(primaryColor, secondaryColor);
    };
    return failureOf(change(send, Shows::nothing));
}

// Fetched with attemptValue directly, outside change(): no held-changes check, no Busy marker, no
// reread and no publish here.
QCoro::Task<Attempted<QString>> StoreSettingsNotifier::panelAddress(QString section)
{
    return attemptValue(api(), [section](const ApiService &service) { return service.getAutoLoginUrl(section); });
}

QCoro::Task<Attempted<QString>> StoreSettingsNotifier::stripeConnectAddress()
{
    return attemptValue(api(), [](const ApiService &service) { return service.getStripeConnectUrl(); });
}

} // namespace quorvane
