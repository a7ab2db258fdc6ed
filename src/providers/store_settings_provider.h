#pragma once

#include "models/store_settings.h"
#include "providers/loading_status.h"
#include "providers/registry.h"
#include "providers/remote_notifier.h"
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
// `load` publishes loading (dropping the held settings), then the record or the
// failure; `refresh` keeps the held settings until the answer, and a failure
// drops them.
class StoreSettingsNotifier final : public RemoteNotifier<StoreSettingsState, StoreSettings>
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StoreSettingsNotifier)

public:
    explicit StoreSettingsNotifier(ApiService api);

protected:
    StoreSettingsState loadedState(const StoreSettingsState &current, StoreSettings settings) const override;
    void applyBusy(StoreSettingsState &state, bool busy) const override { state.isSaving = busy; }
};

extern const Provider<StoreSettingsNotifier> storeSettingsProvider;

} // namespace quorvane
