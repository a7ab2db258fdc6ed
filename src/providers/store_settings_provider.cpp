#include "providers/store_settings_provider.h"

#include "providers/session_services.h"

#include <QPointer>

namespace quorvane {

const Provider<StoreSettingsNotifier> storeSettingsProvider{
    providerNames::storeSettings,
    [](Registry &registry) { return std::make_unique<StoreSettingsNotifier>(apiServiceFor(registry.platform())); }};

StoreSettingsNotifier::StoreSettingsNotifier(ApiService api)
    : RemoteNotifier(std::move(api), [](const ApiService &service) { return service.getStoreSettings(); })
{
}

StoreSettingsState StoreSettingsNotifier::loadedState(const StoreSettingsState &, StoreSettings settings) const
{
    return StoreSettingsState{LoadingStatus::loaded, std::move(settings), std::nullopt, false};
}

template <typename Send>
QCoro::Task<Attempted<AttemptValueOf<ApiService, Send>>> StoreSettingsNotifier::change(Send send, Shows shows,
                                                                                    std::optional<MarginShown> margin)
{
    QPointer<StoreSettingsNotifier> self(this);
    std::optional<Busy> running;
    if (shows == Shows::saving) {
        running.emplace(busy());
        publish(StoreSettingsState{LoadingStatus::loaded, state().settings, std::nullopt, false});
    }
    auto sending = attemptValue(api(), std::move(send));
    Attempted<AttemptValueOf<ApiService, Send>> outcome = co_await std::move(sending);
    if (!self)
        co_return outcome;
    if (outcome) {
        auto reading = self->readAfterChange();
        std::optional<QString> failure = co_await std::move(reading);
        if (!self || !failure)
            co_return outcome;
        outcome.value.reset();
        outcome.failure = std::move(*failure);
    }
    StoreSettingsState next{LoadingStatus::loaded, self->state().settings, outcome.failure, false};
    // The margin goes back unless another margin or a record from the
    // backend has replaced the one this change showed.
    if (margin && next.settings && next.settings->profitMargin() == margin->shown)
        next.settings = next.settings->withProfitMargin(margin->before);
    self->publish(std::move(next));
    co_return outcome;
}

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

StoreSettingsNotifier::Outcome StoreSettingsNotifier::updateProfitMargin(qint64 margin)
{
    std::optional<MarginShown> shown;
    if (state().settings) {
        shown = MarginShown{margin, state().settings->profitMargin()};
        publish(StoreSettingsState{LoadingStatus::loaded, state().settings->withProfitMargin(margin), std::nullopt,
                                   false});
    }
    return failureOf(change([margin](const ApiService &service) { return service.updateProfitMargin(margin); },
                            Shows::nothing, shown));
}

StoreSettingsNotifier::Outcome StoreSettingsNotifier::updateSubdomain(QString subdomain)
{
    return failureOf(
        change([subdomain](const ApiService &service) { return service.updateSubdomain(subdomain); }, Shows::nothing));
}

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

QCoro::Task<Attempted<QString>> StoreSettingsNotifier::panelAddress(QString section)
{
    return attemptValue(api(), [section](const ApiService &service) { return service.getAutoLoginUrl(section); });
}

QCoro::Task<Attempted<QString>> StoreSettingsNotifier::stripeConnectAddress()
{
    return attemptValue(api(), [](const ApiService &service) { return service.getStripeConnectUrl(); });
}

} // namespace quorvane
