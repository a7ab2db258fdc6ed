#pragma once

#include "models/transaction.h"
#include "providers/loading_status.h"
#include "providers/registry.h"
#include "providers/remote_notifier.h"
#include "services/api_service.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <optional>

namespace quorvane {

// The wallet as the wallet tab shows it.
struct WalletState
{
    LoadingStatus status = LoadingStatus::initial;
    double mainBalance = 0;
    double profitBalance = 0;
    // In the order the backend sent them.
    QList<Transaction> transactions;
    std::optional<QString> error;
    // A card top-up is being prepared (the payment intent is being created).
    bool isToppingUp = false;
    bool autoTopupEnabled = false;
    // The balance below which the default card is charged, dollars.
    double autoTopupThreshold = 0;
    // Learnt from a top-up answer only; absent or true means the first
    // top-up's higher minimum applies.
    std::optional<bool> isFirstTopUp;

    friend bool operator==(const WalletState &, const WalletState &) = default;
};

// What one read of the wallet answers. The threshold is absent when the
// answer's auto top-up value is not an object: the one known stays.
struct WalletRead
{
    double mainBalance = 0;
    double profitBalance = 0;
    QList<Transaction> transactions;
    bool autoTopupEnabled = false;
    std::optional<double> autoTopupThreshold;

    // Throws ReadError for a `transactions` that is not a list of objects or
    // a transaction whose description is not text.
    static WalletRead fromData(const nlohmann::json &data);
    // The same with the history already read (ApiService::getWallet).
    static WalletRead fromData(const nlohmann::json &data, QList<Transaction> transactions);
};

// Holds the wallet: loaded when the home screen starts, refreshed by the
// wallet tab (pull-to-refresh, "Refresh Balance"), and told by the tab how a
// top-up goes.
//
// `isToppingUp` changes only through setTopping: a load or refresh that
// completes while a payment intent is being created keeps it, so the "Top Up"
// button cannot come back mid-request and start a second payment.
class WalletNotifier final : public RemoteNotifier<WalletState, WalletRead>
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WalletNotifier)

public:
    explicit WalletNotifier(ApiService api);

    // Publish a copy with the flag set and no error.
    void setTopping(bool toppingUp);
    void setIsFirstTopUp(bool isFirstTopUp);

protected:
    WalletState loadingState(const WalletState &current) const override;
    WalletState loadedState(const WalletState &current, WalletRead read) const override;
    WalletState failedState(const WalletState &current, const QString &error, bool wasRefresh) const override;

private:
    static QCoro::Task<WalletRead> fetch(ApiService api);
};

extern const Provider<WalletNotifier> walletProvider;

} // namespace quorvane
