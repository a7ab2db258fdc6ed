#include "providers/dashboard_provider.h"

#include "providers/session_services.h"

namespace quorvane {

const Provider<DashboardNotifier> dashboardProvider{
    providerNames::dashboard,
    [](Registry &registry) { return std::make_unique<DashboardNotifier>(apiServiceFor(registry.platform())); }};

DashboardNotifier::DashboardNotifier(ApiService api)
    : RemoteNotifier(std::move(api), [](const ApiService &service) { return service.getDashboardData(); })
{
}

DashboardState DashboardNotifier::loadedState(const DashboardState &, DashboardData data) const
{
    return DashboardState{LoadingStatus::loaded, std::move(data), std::nullopt};
}

} // namespace quorvane
