#include "providers/account_notifier.h"

#include "providers/registry.h"
#include "providers/session_services.h"

#include <QPointer>

namespace quorvane {

AccountNotifier::AccountNotifier(ApiService api)
    : RemoteNotifier(std::move(api), [](const ApiService &service) { return service.getAccount(); })
{
}

std::unique_ptr<AccountNotifier> AccountNotifier::create()
{
    return std::make_unique<AccountNotifier>(apiServiceFor(Registry::instance().platform()));
}

AccountState AccountNotifier::loadingState(const AccountState &current) const
{
    AccountState next = current;
    next.status = LoadingStatus::loading;
    return next;
}

AccountState AccountNotifier::loadedState(const AccountState &current, Account account) const
{
    AccountState next = current;
    next.status = LoadingStatus::loaded;
    next.error.reset();
    next.account = std::move(account);
    next.confirmed = true;
    return next;
}

AccountState AccountNotifier::failedState(const AccountState &current, const QString &error, bool) const
{
    AccountState next = current;
    next.status = LoadingStatus::error;
    next.error = error;
    ++next.failedReads;
    return next;
}

void AccountNotifier::confirm(Account account)
{
    // Confirmed now: whatever a read started earlier answers is older.
    supersedeReads();
    AccountState next = state();
    next.account = std::move(account);
    publish(std::move(next));
}

QCoro::Task<std::optional<QString>> AccountNotifier::setTwoFactor(bool enabled)
{
    QPointer<AccountNotifier> self(this);
    auto running = busy(&AccountState::twoFactorBusy);
    auto sent = attemptValue(api(), [enabled](const ApiService &service) { return service.updateTwoFactor(enabled); });
    const Attempted<bool> answer = co_await std::move(sent);
    if (self && answer.succeeded())
        self->confirm(self->state().account.withTwoFactorEnabled(*answer.value));
    co_return answer.failed();
}

QCoro::Task<std::optional<QString>> AccountNotifier::setPushEnabled(bool enabled)
{
    QPointer<AccountNotifier> self(this);
    auto running = busy(&AccountState::pushBusy);
    auto sent = attemptValue(api(), [enabled](const ApiService &service) { return service.updatePushOptIn(enabled); });
    const Attempted<bool> answer = co_await std::move(sent);
    if (self && answer.succeeded())
        self->confirm(self->state().account.withPushEnabled(*answer.value));
    co_return answer.failed();
}

QCoro::Task<std::optional<QString>> AccountNotifier::setAutoTopup(bool enabled, qint64 minimumBalanceCents,
                                                                 qint64 topupAmountCents)
{
    QPointer<AccountNotifier> self(this);
    auto running = busy(&AccountState::autoTopupBusy);
    auto sent = attemptValue(api(), [enabled, minimumBalanceCents, topupAmountCents](const ApiService &service) {
        return service.updateAutoTopup(enabled, minimumBalanceCents, topupAmountCents);
    });
    const Attempted<AutoTopupSetting> answer = co_await std::move(sent);
    if (self && answer.succeeded())
        self->confirm(self->state().account.withAutoTopup(*answer.value));
    co_return answer.failed();
}

QCoro::Task<AccountNotifier::DeletionAnswer> AccountNotifier::requestDeletion()
{
    auto running = busy(&AccountState::deletionBusy);
    auto sent = attemptValue(api(), [](const ApiService &service) { return service.requestAccountDeletion(); });
    const Attempted<QString> answer = co_await std::move(sent);
    co_return DeletionAnswer{answer.value, answer.failure};
}

} // namespace quorvane
