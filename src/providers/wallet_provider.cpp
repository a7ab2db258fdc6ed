#include "providers/wallet_provider.h"

#include "models/json_readers.h"
#include "models/record_list.h"
#include "providers/session_services.h"

#include <nlohmann/json.hpp>

namespace quorvane {

using namespace readers;

const Provider<WalletNotifier> walletProvider{
    providerNames::wallet,
    [](Registry &registry) { return std::make_unique<WalletNotifier>(apiServiceFor(registry.platform())); }};

WalletRead WalletRead::fromData(const nlohmann::json &data)
{
    return fromData(data, readRecordList<Transaction>(data, {"transactions"}, ListPresence::Optional));
}

WalletRead WalletRead::fromData(const nlohmann::json &data, QList<Transaction> transactions)
{
    WalletRead read;
    read.transactions = std::move(transactions);
    read.mainBalance = toDouble(lookup(data, {"balance", "main_balance"}));
    read.profitBalance = toDouble(lookup(data, {"profit", "profit_balance"}));
    const nlohmann::json *autoTopup = lookup(data, {"auto_topup", "auto_top_up"});
    if (autoTopup && autoTopup->is_object()) {
        read.autoTopupEnabled = parseBool(lookup(*autoTopup, "enabled"));
        read.autoTopupThreshold = toDouble(lookup(*autoTopup, "threshold"));
    } else {
        // A bare true or 1 also means enabled.
        read.autoTopupEnabled = parseBool(autoTopup);
    }
    return read;
}

WalletNotifier::WalletNotifier(ApiService api)
    : RemoteNotifier(std::move(api), [](const ApiService &service) { return fetch(service); })
{
}

QCoro::Task<WalletRead> WalletNotifier::fetch(ApiService api)
{
    // The history is read while the answer is parsed, never held as JSON.
    ApiService::WalletAnswer answer = co_await api.getWallet();
    co_return WalletRead::fromData(answer.data, std::move(answer.transactions));
}

namespace {

// A copy of everything but the error, which the setters drop.
WalletState withoutError(const WalletState &current)
{
    WalletState next;
    next.status = current.status;
    next.mainBalance = current.mainBalance;
    next.profitBalance = current.profitBalance;
    next.transactions = current.transactions;
    next.isToppingUp = current.isToppingUp;
    next.autoTopupEnabled = current.autoTopupEnabled;
    next.autoTopupThreshold = current.autoTopupThreshold;
    next.isFirstTopUp = current.isFirstTopUp;
    return next;
}

} // namespace

void WalletNotifier::setTopping(bool toppingUp)
{
    WalletState next = withoutError(state());
    next.isToppingUp = toppingUp;
    publish(std::move(next));
}

void WalletNotifier::setIsFirstTopUp(bool isFirstTopUp)
{
    WalletState next = withoutError(state());
    next.isFirstTopUp = isFirstTopUp;
    publish(std::move(next));
}

WalletState WalletNotifier::loadingState(const WalletState &current) const
{
    // A full load forgets what was learnt (first top-up, threshold).
    WalletState next;
    next.status = LoadingStatus::loading;
    next.isToppingUp = current.isToppingUp;
    return next;
}

WalletState WalletNotifier::loadedState(const WalletState &current, WalletRead read) const
{
    WalletState next;
    next.status = LoadingStatus::loaded;
    next.mainBalance = read.mainBalance;
    next.profitBalance = read.profitBalance;
    next.transactions = std::move(read.transactions);
    next.autoTopupEnabled = read.autoTopupEnabled;
    next.autoTopupThreshold = read.autoTopupThreshold.value_or(current.autoTopupThreshold);
    next.isToppingUp = current.isToppingUp;
    next.isFirstTopUp = current.isFirstTopUp;
    return next;
}

WalletState WalletNotifier::failedState(const WalletState &current, const QString &error, bool) const
{
    WalletState next;
    next.status = LoadingStatus::error;
    next.error = error;
    next.isToppingUp = current.isToppingUp;
    return next;
}

} // namespace quorvane
