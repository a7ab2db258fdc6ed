#include "providers/store_settings_provider.h"

#include "providers/session_services.h"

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

} // namespace quorvane
