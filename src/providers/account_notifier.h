#pragma once

#include "models/account.h"
#include "models/loading_status.h"
#include "providers/remote_notifier.h"
#include "services/api_service.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QString>

#include <concepts>
#include <memory>
#include <optional>

namespace quorvane {

// The account page's record. `account` is the last record the backend
// confirmed, or an empty stand-in until a load has succeeded (`confirmed`).
struct AccountState
{
    LoadingStatus status = LoadingStatus::initial;
    std::optional<QString> error;
    Account account;
    // A load has succeeded at least once: the switches and the auto top-up
    // values are the backend's, not the stand-in's made-up defaults.
    bool confirmed = false;
    // How many reads have failed; the page shows each failure once.
    int failedReads = 0;
    // Changes running, one flag per row.
    bool twoFactorBusy = false;
    bool pushBusy = false;
    bool autoTopupBusy = false;
    bool deletionBusy = false;
    // Set while `account` is the offline cache's: when the backend gave it.
    QDateTime cachedAt;

    // The first load is still running (a refresh never shows this).
    bool firstLoadRunning() const { return status == LoadingStatus::initial || status == LoadingStatus::loading; }

    friend bool operator==(const AccountState &, const AccountState &) = default;
};

// The account record of the account page. It lives as long as the page that
// owns it (the record is fetched again every time the page opens), so it is
// not in the registry.
//
// A failed read keeps the last confirmed record. A change the backend has
// confirmed is patched into the record and overtakes every read started
// before it, so a slow pull-to-refresh cannot bring back an older position.
// Each kind of change shows as busy on its own row for as long as one runs.
// Opened over the running session it starts from the offline cache's record
// (marked with its time), which stays through loading and a failure until a
// fresh one replaces it.
class AccountNotifier final : public RemoteNotifier<AccountState, Account>
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AccountNotifier)

public:
    // `cached`: the kept record and its time, published at once.
    explicit AccountNotifier(ApiService api, std::optional<Account> cached = std::nullopt, QDateTime cachedAt = {});
    // Over the running application's session, from its offline cache.
    static std::unique_ptr<AccountNotifier> create();

    static constexpr const char *cacheSection = "account";

    // Each sends one change and completes with the failure's text, or with
    // nothing when the backend confirmed it (the record then holds the
    // backend's answer, not the requested value). Never raises.
    QCoro::Task<std::optional<QString>> setTwoFactor(bool enabled);
    QCoro::Task<std::optional<QString>> setPushEnabled(bool enabled);
    // Amounts in cents; dollars as floating point do not compile.
    QCoro::Task<std::optional<QString>> setAutoTopup(bool enabled, qint64 minimumBalanceCents, qint64 topupAmountCents);
    template <typename Minimum, typename Amount>
        requires std::floating_point<Minimum> || std::floating_point<Amount>
    QCoro::Task<std::optional<QString>> setAutoTopup(bool, Minimum, Amount) = delete;

    // What a deletion request answered: the backend's message ("" when it
    // gave none), or the failure's text.
    struct DeletionAnswer
    {
        std::optional<QString> message;
        QString failure;
    };
    // Asks the backend to delete the account later; the record is unchanged.
    // Never raises.
    QCoro::Task<DeletionAnswer> requestDeletion();

protected:
    AccountState loadingState(const AccountState &current) const override;
    AccountState loadedState(const AccountState &current, Account account) const override;
    AccountState failedState(const AccountState &current, const QString &error, bool wasRefresh) const override;
    void keepAnswer(const Account &account) override;

private:
    // Patches a confirmed answer into the record; older reads publish nothing.
    void confirm(Account account);
};

} // namespace quorvane
