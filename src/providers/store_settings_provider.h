#pragma once

#include "models/store_settings.h"
#include "models/loading_status.h"
#include "providers/registry.h"
#include "providers/remote_notifier.h"
#include "services/api_service.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <memory>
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
//
// Every change sends itself and then reads the whole record afresh; the record
// the backend answers is published. The changes never raise: each records its
// failure in `error` and also hands the failure's text back (nothing on
// success), so that the screen that asked can say so.
// - The profit margin is optimistic: the new margin shows at once without
//   `isSaving`; a refused change puts back the margin held before it.
// - The others are pessimistic: `isSaving` is set while any of them runs (a
//   count: overlapping changes keep it until the last one ends).
// - Of overlapping changes, the answer of the one started last wins: an older
//   change's record arriving after a newer one's publishes nothing, and a
//   read started before a confirmed change publishes nothing either.
class StoreSettingsNotifier final : public RemoteNotifier<StoreSettingsState, StoreSettings>
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StoreSettingsNotifier)

public:
    using Outcome = QCoro::Task<std::optional<QString>>;

    explicit StoreSettingsNotifier(ApiService api);

    Outcome toggleStorefront(bool enabled);
    Outcome toggleSupportChat(bool enabled);
    Outcome updateCurrency(QString code, QString symbol);
    Outcome updateProfitMargin(qint64 margin);
    Outcome updateStoreName(QString name);

protected:
    StoreSettingsState loadedState(const StoreSettingsState &current, StoreSettings settings) const override;
    void applyBusy(StoreSettingsState &state, bool busy) const override { state.isSaving = busy; }

private:
    // One change: `send` is a plain function over the service returning the
    // change call's task; `restoreMargin` is the margin to put
    // back when an optimistic margin change is refused.
    template <typename Send>
    Outcome change(Send send, bool pessimistic, std::optional<qint64> restoreMargin = std::nullopt);

    // Counts changes as they start; the newest one that has published.
    quint64 m_changes = 0;
    quint64 m_published = 0;
    // The last margin change started, whose refusal may restore the margin.
    quint64 m_lastMarginChange = 0;
    // Records from the backend published so far (reads and changes).
    mutable quint64 m_records = 0;
};

extern const Provider<StoreSettingsNotifier> storeSettingsProvider;

} // namespace quorvane
