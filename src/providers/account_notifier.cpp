#include "providers/account_notifier.h"

#include "services/error_text.h"

#include <exception>

namespace quorvane {

using nlohmann::json;

namespace {

// The calls answer in different shapes; each is turned into a json value so
// that one change routine serves all three.
QCoro::Task<json> twoFactorCall(ApiService api, bool enabled)
{
    co_return json(co_await api.updateTwoFactor(enabled));
}

QCoro::Task<json> pushCall(ApiService api, bool enabled)
{
    co_return json(co_await api.updatePushOptIn(enabled));
}

} // namespace

AccountNotifier::AccountNotifier(ApiService api)
    : RemoteNotifier(std::move(api), [](const ApiService &service) { return service.getAccount(); })
{
}

AccountState AccountNotifier::loadingState(const AccountState &current) const
{
    AccountState next = current;
    next.status = LoadingStatus::loading;
    return next;
}

AccountState AccountNotifier::loadedState(const AccountState &current, json value) const
{
    AccountState next = current;
    next.status = LoadingStatus::loaded;
    next.error.reset();
    next.account = Account(std::move(value));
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

void AccountNotifier::setBusy(BusyFlag flag, bool busy)
{
    AccountState next = state();
    next.*flag = busy;
    setState(std::move(next));
}

QCoro::Task<std::optional<QString>> AccountNotifier::setTwoFactor(bool enabled)
{
    return change(this, &AccountState::twoFactorBusy, twoFactorCall(api(), enabled),
                  [](const Account &current, const json &answer) {
                      return current.withTwoFactorEnabled(answer.get<bool>());
                  });
}

QCoro::Task<std::optional<QString>> AccountNotifier::setPushEnabled(bool enabled)
{
    return change(this, &AccountState::pushBusy, pushCall(api(), enabled),
                  [](const Account &current, const json &answer) { return current.withPushEnabled(answer.get<bool>()); });
}

QCoro::Task<std::optional<QString>> AccountNotifier::setAutoTopup(bool enabled, double minimumBalance,
                                                                 double topupAmount)
{
    return change(this, &AccountState::autoTopupBusy, api().updateAutoTopup(enabled, minimumBalance, topupAmount),
                  [](const Account &current, const json &answer) { return current.withAutoTopup(answer); });
}

QCoro::Task<std::optional<QString>> AccountNotifier::change(QPointer<AccountNotifier> self, BusyFlag flag,
                                                           QCoro::Task<json> call, Apply apply)
{
    if (self)
        self->setBusy(flag, true);
    std::optional<json> answer;
    QString failure;
    try {
        answer.emplace(co_await std::move(call));
    } catch (...) {
        failure = errorText(std::current_exception());
    }
    if (!self)
        co_return answer ? std::nullopt : std::optional<QString>(failure);
    AccountState next = self->state();
    next.*flag = false;
    if (answer) {
        // Confirmed now: whatever a read started earlier answers is older.
        self->supersedeReads();
        next.account = apply(next.account, *answer);
    }
    self->setState(std::move(next));
    if (answer)
        co_return std::nullopt;
    co_return failure;
}

} // namespace quorvane
