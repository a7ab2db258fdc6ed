#pragma once

#include "models/store_settings.h"
#include "providers/loading_status.h"
#include "providers/registry.h"
#include "services/api_service.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

namespace quorvane {

struct StoreSettingsState
{
    LoadingStatus status = LoadingStatus::initial;
    // Absent before the first successful read and after a failed load or refresh.
    std::optional<StoreSettings> settings;
    std::optional<QString> error;
    // A change other than the profit margin is in flight.
    bool isSaving = false;
};

// Holds the reseller's storefront settings, which the store tab, the dashboard
// and the home screen read.
class StoreSettingsNotifier final : public StateNotifier<StoreSettingsState>
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StoreSettingsNotifier)

public:
    explicit StoreSettingsNotifier(ApiService api);

    // Publishes loading (dropping the held settings), then the record or the failure. Never raises.
    QCoro::Task<void> load();
    // Keeps the held settings until the answer; a failure drops them. Never raises.
    QCoro::Task<void> refresh();

private:
    QCoro::Task<void> fetch();

    ApiService m_api;
};

extern const Provider<StoreSettingsNotifier> storeSettingsProvider;

} // namespace quorvane
