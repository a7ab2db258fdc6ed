/*
 * Builds the dashboard holder for the registry and seeds it with the offline cache's dashboard
 * record when one decodes. The state overrides keep a cached record on screen through loading and
 * failures until a fresh answer replaces it. keepAnswer writes each fresh answer back to the
 * offline cache, so the next signed-in start has a record to show.
 */
#include "providers/dashboard_provider.h"

#include "providers/offline_provider.h"
#include "providers/session_services.h"

#include <nlohmann/json.hpp>

namespace quorvane {

namespace {

std::unique_ptr<DashboardNotifier> createDashboard(Registry &registry)
{
    const OfflineNotifier &offline = registry.read(offlineProvider);
    std::optional<DashboardData> cached;
    // cached returns null when the section was never kept or the cache is not open, and the holder
    // then starts empty.
    if (const nlohmann::json *kept = offline.cached(DashboardNotifier::cacheSection))
        cached = DashboardData::fromCacheJson(*kept);
    // The time is read only when a record was decoded, so cachedAt stays invalid without one. The
    // overrides below test that validity to tell a cached record from a fresh one.
    const QDateTime at = cached ? offline.cachedAt(DashboardNotifier::cacheSection) : QDateTime();
    return std::make_unique<DashboardNotifier>(apiServiceFor(registry.platform()), std::move(cached), at);
}

} // namespace

const Provider<DashboardNotifier> dashboardProvider{providerNames::dashboard, &createDashboard};

DashboardNotifier::DashboardNotifier(ApiService api, std::optional<DashboardData> cached, QDateTime cachedAt)
    : RemoteNotifier(
        std::move(api), [](const ApiService &service) { return service.getDashboardData(); },
        cached ? DashboardState{LoadingStatus::loaded, std::move(cached), std::nullopt, std::move(cachedAt)}
               : DashboardState{})
{
}

DashboardState DashboardNotifier::loadingState(const DashboardState &current) const
{
    // The kept record stays on screen while the fresh one is read: no spinner flash.
    if (current.cachedAt.isValid() && current.data)
        return current;
    return RemoteNotifier::loadingState(current);
}

DashboardState DashboardNotifier::loadedState(const DashboardState &, DashboardData data) const
{
    // A fresh answer clears cachedAt, so later loads and failures fall through to the base's
    // handling.
    return DashboardState{LoadingStatus::loaded, std::move(data), std::nullopt, {}};
}

DashboardState DashboardNotifier::failedState(const DashboardState &current, const QString &error,
                                              bool wasRefresh) const
{
    // Offline: the kept record is what there is; the offline bar says how old it is.
    if (current.cachedAt.isValid() && current.data)
        return current;
    return RemoteNotifier::failedState(current, error, wasRefresh);
}

void DashboardNotifier::keepAnswer(const DashboardData &data)
{
    // The offline holder's keep does nothing before sign-in has opened it, so an answer that
    // arrives after sign-out leaves no record.
    Registry::instance().read(offlineProvider).keep(cacheSection, data.toCacheJson());
}

} // namespace quorvane
