#include "providers/account_notifier.h"

#include "providers/offline_provider.h"
#include "providers/registry.h"
#include "providers/session_services.h"

#include <QPointer>

#include <nlohmann/json.hpp>

namespace quorvane {

namespace {

AccountState cachedStart(std::optional<Account> cached, QDateTime cachedAt)
{
    AccountState start;
    if (cached) {
        start.status = LoadingStatus::loaded;
        start.account = std::move(*cached);
        // The switches are the backend's, as it last confirmed them.
        start.confirmed = true;
        start.cachedAt = std::move(cachedAt);
    }
    return start;
}

} // namespace

AccountNotifier::AccountNotifier(ApiService api, std::optional<Account> cached, QDateTime cachedAt)
    : RemoteNotifier(
        std::move(api), [](const ApiService &service) { return service.getAccount(); },
        cachedStart(std::move(cached), std::move(cachedAt)))
{
}

std::unique_ptr<AccountNotifier> AccountNotifier::create()
{
    Registry &registry = Registry::instance();
    const OfflineNotifier &offline = registry.read(offlineProvider);
    std::optional<Account> cached;
    if (const nlohmann::json *kept = offline.cached(cacheSection); kept && kept->is_object())
        cached = Account::fromJson(*kept);
    const QDateTime at = cached ? offline.cachedAt(cacheSection) : QDateTime();
    return std::make_unique<AccountNotifier>(apiServiceFor(registry.platform()), std::move(cached), at);
}

void AccountNotifier::keepAnswer(const Account &account)
{
    Registry::instance().read(offlineProvider).keep(cacheSection, account.toJson());
}

AccountState AccountNotifier::loadingState(const AccountState &current) const
{
    // The kept record stays while the fresh one is read: no spinner flash.
    if (current.cachedAt.isValid())
        return current;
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
    next.cachedAt = {};
    return next;
}

AccountState AccountNotifier::failedState(const AccountState &current, const QString &error, bool) const
{
    // Offline: the kept record is what there is; the offline bar says how old it is.
    if (current.cachedAt.isValid())
        return current;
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
    // The record the backend confirmed is the one to start from next time.
    if (!isDisposed())
        Registry::instance().read(offlineProvider).keep(cacheSection, account.toJson());
    AccountState next = state();
    next.account = std::move(account);
    publish(std::move(next));
}

QCoro::Task<std::optional<QString>> AccountNotifier::setTwoFactor(bool enabled)
{
    // Nothing is sent while the backend is out of reach, nor kept to send later.
    if (std::optional<QString> held = OfflineNotifier::changesHeld())
        co_return held;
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
    // Nothing is sent while the backend is out of reach, nor kept to send later.
    if (std::optional<QString> held = OfflineNotifier::changesHeld())
        co_return held;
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
    // Nothing is sent while the backend is out of reach, nor kept to send later.
    if (std::optional<QString> held = OfflineNotifier::changesHeld())
        co_return held;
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
    if (std::optional<QString> held = OfflineNotifier::changesHeld())
        co_return DeletionAnswer{std::nullopt, *held};
    auto running = busy(&AccountState::deletionBusy);
    auto sent = attemptValue(api(), [](const ApiService &service) { return service.requestAccountDeletion(); });
    const Attempted<QString> answer = co_await std::move(sent);
    co_return DeletionAnswer{answer.value, answer.failure};
}

} // namespace quorvane
