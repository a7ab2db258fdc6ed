#pragma once

#include "models/store_settings.h"
#include "models/loading_status.h"
#include "providers/registry.h"
#include "providers/remote_notifier.h"
#include "services/api_service.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QString>

#include <optional>

namespace quorvane {

struct StoreSettingsState
{
    LoadingStatus status = LoadingStatus::initial;
    // Absent before the first successful read and after a failed load or refresh.
    std::optional<StoreSettings> settings;
    std::optional<QString> error;
    // A change of the store settings card (other than the profit margin) is in flight.
    bool isSaving = false;
    // Set while `settings` are the offline cache's: when the backend gave them.
    QDateTime cachedAt;
};

// Holds the reseller's storefront settings, which the store tab, the dashboard
// and the home screen read, and makes every change the store tab's cards ask
// for. `load` publishes loading (dropping the held settings), then the record
// or the failure; `refresh` keeps the held settings until the answer, and a
// failure drops them. At a signed-in start it holds the offline cache's
// record (marked with its time), which stays through loading and a failure
// until a fresh one replaces it.
//
// Every change sends itself and, once the backend accepted it, reads the
// whole record afresh (as a read started then: earlier reads publish nothing,
// and of overlapping changes the record read last stays). The changes never
// raise: a refusal, or a record that could not be read after the change,
// keeps the held settings, records the failure in `error` and hands its text
// back, so that the card that asked can say so.
// - The profit margin is optimistic: the new margin shows at once without
//   `isSaving`; a refused change puts back the margin held before it, unless
//   another margin or record has replaced it meanwhile.
// - The store card's other changes are pessimistic: `isSaving` is set while
//   any of them runs (a count: overlapping changes keep it until the last).
// - The domain and colour changes show nothing while they run: their cards
//   show their own buttons busy.
class StoreSettingsNotifier final : public RemoteNotifier<StoreSettingsState, StoreSettings>
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StoreSettingsNotifier)

public:
    using Outcome = QCoro::Task<std::optional<QString>>;

    // `cached`: the kept record and its time, published at once.
    explicit StoreSettingsNotifier(ApiService api, std::optional<StoreSettings> cached = std::nullopt,
                                   QDateTime cachedAt = {});

    static constexpr const char *cacheSection = "storeSettings";

    Outcome toggleStorefront(bool enabled);
    Outcome toggleSupportChat(bool enabled);
    Outcome updateCurrency(QString code, QString symbol);
    Outcome updateProfitMargin(qint64 margin);
    Outcome updateStoreName(QString name);
    Outcome updateSubdomain(QString subdomain);
    // The answer is the DNS target to point the domain at ("" when the
    // backend gave none); an empty domain removes the custom domain.
    QCoro::Task<Attempted<QString>> updateCustomDomain(QString customDomain);
    Outcome updateColors(QString primaryColor, QString secondaryColor);

    // Addresses to open in the browser, fetched when asked for: the web
    // panel signed in at `section`, and the card-payment connection page.
    QCoro::Task<Attempted<QString>> panelAddress(QString section);
    QCoro::Task<Attempted<QString>> stripeConnectAddress();

protected:
    StoreSettingsState loadingState(const StoreSettingsState &current) const override;
    StoreSettingsState loadedState(const StoreSettingsState &current, StoreSettings settings) const override;
    StoreSettingsState failedState(const StoreSettingsState &current, const QString &error,
                                   bool wasRefresh) const override;
    void keepAnswer(const StoreSettings &settings) override;
    void applyBusy(StoreSettingsState &state, bool busy) const override { state.isSaving = busy; }

private:
    // How a change shows while it runs.
    enum class Shows { saving, nothing };
    // An optimistic margin: the one shown, and the one to put back when refused.
    struct MarginShown
    {
        qint64 shown;
        qint64 before;
    };
    // One change: `send` is a function over the service (capturing values
    // only) returning the change call's task. Hands back its answer, or the
    // failure's text.
    template <typename Send>
    QCoro::Task<Attempted<AttemptValueOf<ApiService, Send>>> change(Send send, Shows shows,
                                                                    std::optional<MarginShown> margin = std::nullopt);
    static Outcome failureOf(QCoro::Task<Attempted<Accepted>> changing);
};

extern const Provider<StoreSettingsNotifier> storeSettingsProvider;

} // namespace quorvane
