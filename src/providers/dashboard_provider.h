#pragma once

#include "models/dashboard_data.h"
#include "models/loading_status.h"
#include "providers/registry.h"
#include "providers/remote_notifier.h"
#include "services/api_service.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QString>

#include <optional>

namespace quorvane {

// The dashboard as the tab shows it: `data` only while loaded, `error` only on error.
struct DashboardState
{
    LoadingStatus status = LoadingStatus::initial;
    std::optional<DashboardData> data;
    std::optional<QString> error;
    // Set while `data` is the offline cache's: when the backend gave it.
    QDateTime cachedAt;

    friend bool operator==(const DashboardState &, const DashboardState &) = default;
};

// Holds the dashboard figures; loaded when the home screen starts, refreshed by
// pull-to-refresh and after the setup wizard.
// `load` publishes loading, then the record or the failure's text; `refresh`
// keeps the old record until the answer, and a failure drops it. At a
// signed-in start it holds the offline cache's record (marked with its time),
// which stays through loading and a failure until a fresh one replaces it.
class DashboardNotifier final : public RemoteNotifier<DashboardState, DashboardData>
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DashboardNotifier)

public:
    // `cached`: the kept record and its time, published at once.
    DashboardNotifier(ApiService api, std::optional<DashboardData> cached = std::nullopt, QDateTime cachedAt = {});

    static constexpr const char *cacheSection = "dashboard";

protected:
    DashboardState loadingState(const DashboardState &current) const override;
    DashboardState loadedState(const DashboardState &current, DashboardData data) const override;
    DashboardState failedState(const DashboardState &current, const QString &error, bool wasRefresh) const override;
    void keepAnswer(const DashboardData &data) override;
};

extern const Provider<DashboardNotifier> dashboardProvider;

} // namespace quorvane
