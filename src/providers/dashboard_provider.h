#pragma once

#include "models/dashboard_data.h"
#include "providers/loading_status.h"
#include "providers/registry.h"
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
class DashboardNotifier final : public StateNotifier<DashboardState>
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DashboardNotifier)

public:
    explicit DashboardNotifier(ApiService api);

    // Publishes loading, then the record or the failure's text. Never raises.
    QCoro::Task<void> load();
    // The same without the loading state: the old record stays until the answer.
    QCoro::Task<void> refresh();

private:
    QCoro::Task<void> fetch();

    ApiService m_api;
};

extern const Provider<DashboardNotifier> dashboardProvider;

} // namespace quorvane
