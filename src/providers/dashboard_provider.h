#pragma once

#include "models/dashboard_data.h"
#include "models/loading_status.h"
#include "providers/registry.h"
#include "providers/remote_notifier.h"
#include "services/api_service.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

namespace quorvane {

// The dashboard as the tab shows it: `data` only while loaded, `error` only on error.
struct DashboardState
{
    LoadingStatus status = LoadingStatus::initial;
    std::optional<DashboardData> data;
    std::optional<QString> error;

    friend bool operator==(const DashboardState &, const DashboardState &) = default;
};

// Holds the dashboard figures; loaded when the home screen starts, refreshed by
// pull-to-refresh and after the setup wizard.
// `load` publishes loading, then the record or the failure's text; `refresh`
// keeps the old record until the answer, and a failure drops it.
class DashboardNotifier final : public RemoteNotifier<DashboardState, DashboardData>
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DashboardNotifier)

public:
    explicit DashboardNotifier(ApiService api);

protected:
    DashboardState loadedState(const DashboardState &current, DashboardData data) const override;
};

extern const Provider<DashboardNotifier> dashboardProvider;

} // namespace quorvane
