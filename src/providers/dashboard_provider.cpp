#include "providers/dashboard_provider.h"

#include "providers/session_services.h"
#include "services/error_text.h"

#include <QPointer>

namespace quorvane {

const Provider<DashboardNotifier> dashboardProvider{
    providerNames::dashboard,
    [](Registry &registry) { return std::make_unique<DashboardNotifier>(apiServiceFor(registry.platform())); }};

DashboardNotifier::DashboardNotifier(ApiService api)
    : m_api(std::move(api))
{
}

QCoro::Task<void> DashboardNotifier::load()
{
    setState(DashboardState{LoadingStatus::loading, std::nullopt, std::nullopt});
    co_await fetch();
}

QCoro::Task<void> DashboardNotifier::refresh()
{
    co_await fetch();
}

QCoro::Task<void> DashboardNotifier::fetch()
{
    QPointer<DashboardNotifier> self(this);
    const ApiService api = m_api;
    DashboardState next;
    try {
        DashboardData data = co_await api.getDashboardData();
        next = DashboardState{LoadingStatus::loaded, std::move(data), std::nullopt};
    } catch (const std::exception &error) {
        next = DashboardState{LoadingStatus::error, std::nullopt, errorText(error)};
    } catch (...) {
        next = DashboardState{LoadingStatus::error, std::nullopt, errorText(std::current_exception())};
    }
    if (self)
        self->setState(std::move(next));
}

} // namespace quorvane
