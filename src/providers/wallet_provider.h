#pragma once

#include "models/balance_history.h"
#include "models/loading_status.h"
#include "models/payment_card.h"
#include "models/runway.h"
#include "models/transaction.h"
#include "models/wallet_data.h"
#include "providers/export_outcome.h"
#include "providers/registry.h"
#include "providers/remote_notifier.h"
#include "services/api_service.h"

#include <QCoro/QCoroTask>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace quorvane {

class PreferencesStore;

// The wallet as the wallet tab shows it.
struct WalletState
{
    LoadingStatus status = LoadingStatus::initial;
    // Money in cents.
    qint64 mainBalanceCents = 0;
    qint64 profitBalanceCents = 0;
    // In the order the backend sent them.
    QList<Transaction> transactions;
    std::optional<QString> error;
    // A card top-up is being prepared (the payment intent is being created).
    bool isToppingUp = false;
    bool autoTopupEnabled = false;
    // The balance below which the default card is charged, cents.
    qint64 autoTopupThresholdCents = 0;
    // Learnt from a top-up answer only; absent or true means the first
    // top-up's higher minimum applies.
    std::optional<bool> isFirstTopUp;
    // The saved payment cards, read on their own (each time the wallet tab's
    // cards section appears); the wallet's reads keep them.
    RemotePart<QList<PaymentCard>> cards;
    // A card is being made the default or removed.
    bool changingCards = false;
    // Worked out once per read, as of `insightsAsOf` (the holder's clock
    // then): the main balance after each dated transaction, oldest first, and
    // how long the balance lasts at the last 30 days' pace (nothing when the
    // history cannot say honestly).
    QList<BalancePoint> balanceHistory;
    std::optional<Runway> runway;
    QDateTime insightsAsOf;
    // Set while the balances and history are the offline cache's: when the backend gave them.
    QDateTime cachedAt;

    friend bool operator==(const WalletState &, const WalletState &) = default;
};

// How a top-up ended.
struct TopUpOutcome
{
    enum class Kind {
        // Another top-up was running: nothing was sent.
        ignored,
        // The session it started in is gone: nothing is to be opened.
        abandoned,
        // The intent could not be created; `failure` is the red bar's text.
        failed,
        // The checkout page is ready at `checkoutAddress`.
        ready,
    };
    Kind kind = Kind::ignored;
    QString failure;
    // Carries the session token: for the browser, or the user's clipboard,
    // never a log. Empty when the panel address is not a web address.
    QString checkoutAddress;
};

// Holds the wallet: loaded when the home screen starts, refreshed by the
// wallet tab (pull-to-refresh, "Refresh Balance"); runs the card top-up and
// the saved cards' changes, works out the balance history and runway of each
// read, warns on the desktop when the balance is about to run out, and
// exports the history.
//
// `isToppingUp` is set for as long as a top-up runs, whatever completes
// meanwhile: a load or refresh cannot bring the "Top Up" button back
// mid-request and start a second payment.
//
// At a signed-in start it holds the offline cache's wallet (marked with its
// time, no desktop warning from it), which stays through loading and a
// failure until a fresh read replaces it.
class WalletNotifier final : public RemoteNotifier<WalletState, WalletData>
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WalletNotifier)

public:
    using Clock = std::function<QDateTime()>;

    // `preferences` (may be null) remembers the day of the last low-balance
    // warning across runs. `cached`: the kept wallet and its time, published at once.
    explicit WalletNotifier(ApiService api, PreferencesStore *preferences = nullptr,
                            std::optional<WalletData> cached = std::nullopt, QDateTime cachedAt = {});

    static constexpr const char *cacheSection = "wallet";

    // What "now" is for the runway, the chart's ranges and the once-a-day
    // warning; the system clock unless a test sets another.
    void setClock(Clock clock) { m_clock = std::move(clock); }
    QDateTime now() const { return m_clock(); }

    // Writes the history held now to a CSV file at `path`. Never raises.
    ExportOutcome exportCsv(const QString &path) const;
    // The file name the save dialog proposes for today.
    QString exportFileName() const;

    // The desktop warning's text for a runway of this many days.
    static QString lowBalanceWarningText(qint64 days);
    // The preference that holds the day of the last warning (ISO date).
    static QString lowBalanceWarnedKey() { return QStringLiteral("wallet/lowBalanceWarnedOn"); }
    // The desktop notification id of the warning: one at a time, a newer one
    // replacing an older one still shown.
    static constexpr qint64 lowBalanceNotificationId = 2000000001;

    // Creates a payment intent for this amount, learns from it whether this
    // was the first top-up, and hands back the checkout page's address with
    // the session's token; one top-up at a time. Never raises.
    QCoro::Task<TopUpOutcome> topUp(qint64 cents);
    // The red bar's text for a top-up that failed this way.
    static QString topUpFailureText(const std::exception_ptr &failure);

    // Reads the saved cards into `cards`; only the newest read publishes.
    QCoro::Task<void> loadCards();
    // Each changes one card (by its id), then reads the cards again; the
    // failure's text, or nothing when the backend accepted. While one runs
    // `changingCards` is set. Never raise.
    QCoro::Task<std::optional<QString>> setDefaultCard(QString cardId);
    QCoro::Task<std::optional<QString>> deleteCard(QString cardId);

    // Publishes a copy with the flag set and no error.
    void setIsFirstTopUp(bool isFirstTopUp);

protected:
    WalletState loadingState(const WalletState &current) const override;
    WalletState loadedState(const WalletState &current, WalletData read) const override;
    WalletState failedState(const WalletState &current, const QString &error, bool wasRefresh) const override;
    void keepAnswer(const WalletData &read) override;

private:
    // One desktop warning a day at most while the runway is under a week and
    // auto top-up is off; through the app's desktop notifications under the
    // "low_balance" type, so a click opens the Wallet like the backend's own
    // low-balance notifications (and any choice kept per type would apply).
    void warnIfRunningOut();

    PreferencesStore *m_preferences;
    Clock m_clock;
    QDate m_warnedOn;
};

extern const Provider<WalletNotifier> walletProvider;

} // namespace quorvane
