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
    ++m_records;
    return StoreSettingsState{LoadingStatus::loaded, std::move(settings), std::nullopt, false};
}

template <typename Send>
StoreSettingsNotifier::Outcome StoreSettingsNotifier::change(Send send, bool pessimistic,
                                                             std::optional<qint64> restoreMargin)
{
    QPointer<StoreSettingsNotifier> self(this);
    const quint64 number = ++m_changes;
    const quint64 recordsAtStart = m_records;
    if (restoreMargin)
        m_lastMarginChange = number;
    std::optional<Busy> running;
    if (pessimistic) {
        running.emplace(busy());
        publish(StoreSettingsState{LoadingStatus::loaded, state().settings, std::nullopt, false});
    }
    const ApiService service = api();
    std::optional<StoreSettings> fresh;
    std::optional<QString> failure;
    try {
        fresh.emplace(co_await send(service));
    } catch (...) {
        failure = errorText(std::current_exception());
    }
    if (!self)
        co_return failure;
    if (!failure && fresh) {
        // A newer change that has already published is newer than this record.
        if (number > m_published) {
            m_published = number;
            ++m_records;
            supersedeReads();
            publish(StoreSettingsState{LoadingStatus::loaded, std::move(*fresh), std::nullopt, false});
        }
        co_return std::nullopt;
    }
    StoreSettingsState next{LoadingStatus::loaded, state().settings, failure, false};
    // Put the margin back unless a later margin change or a record from the
    // backend has replaced the one this change showed.
    if (restoreMargin && next.settings && number == m_lastMarginChange && m_records == recordsAtStart)
        next.settings = next.settings->withProfitMargin(*restoreMargin);
    publish(std::move(next));
    co_return failure;
}

StoreSettingsNotifier::Outcome StoreSettingsNotifier::toggleStorefront(bool enabled)
{
    return change([enabled](const ApiService &service) { return service.toggleStorefront(enabled); }, true);
}

StoreSettingsNotifier::Outcome StoreSettingsNotifier::toggleSupportChat(bool enabled)
{
    return change([enabled](const ApiService &service) { return service.toggleSupportChat(enabled); }, true);
}

StoreSettingsNotifier::Outcome StoreSettingsNotifier::updateCurrency(QString code, QString symbol)
{
    return change([code, symbol](const ApiService &service) { return service.updateCurrency(code, symbol); }, true);
}

StoreSettingsNotifier::Outcome StoreSettingsNotifier::updateStoreName(QString name)
{
    return change([name](const ApiService &service) { return service.updateStoreName(name); }, true);
}

StoreSettingsNotifier::Outcome StoreSettingsNotifier::updateProfitMargin(qint64 margin)
{
    std::optional<qint64> previous;
    if (state().settings) {
        previous = state().settings->profitMargin();
        publish(StoreSettingsState{LoadingStatus::loaded, state().settings->withProfitMargin(margin), std::nullopt,
                                   false});
    }
    return change([margin](const ApiService &service) { return service.updateProfitMargin(margin); }, false,
                  previous);
}

} // namespace quorvane
