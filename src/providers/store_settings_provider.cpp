#include "providers/store_settings_provider.h"

#include "providers/session_services.h"
#include "services/error_text.h"

#include <QPointer>

namespace quorvane {

const Provider<StoreSettingsNotifier> storeSettingsProvider{
    providerNames::storeSettings,
    [](Registry &registry) { return std::make_unique<StoreSettingsNotifier>(apiServiceFor(registry.platform())); }};

StoreSettingsNotifier::StoreSettingsNotifier(ApiService api)
    : m_api(std::move(api))
{
}

QCoro::Task<void> StoreSettingsNotifier::load()
{
    setState(StoreSettingsState{LoadingStatus::loading, std::nullopt, std::nullopt, false});
    co_await fetch();
}

QCoro::Task<void> StoreSettingsNotifier::refresh()
{
    co_await fetch();
}

QCoro::Task<void> StoreSettingsNotifier::fetch()
{
    QPointer<StoreSettingsNotifier> self(this);
    const ApiService api = m_api;
    StoreSettingsState next;
    try {
        StoreSettings settings = co_await api.getStoreSettings();
        next = StoreSettingsState{LoadingStatus::loaded, std::move(settings), std::nullopt, false};
    } catch (const std::exception &error) {
        next = StoreSettingsState{LoadingStatus::error, std::nullopt, errorText(error), false};
    } catch (...) {
        next = StoreSettingsState{LoadingStatus::error, std::nullopt, errorText(std::current_exception()), false};
    }
    if (self)
        self->setState(std::move(next));
}

} // namespace quorvane
