/*
 * Reads the wallet answer into WalletData, writes it back in the same shape for the offline cache,
 * and reads a card top-up's payment intent. The two-argument fromJson reads the balances and the
 * auto top-up setting, so a caller who has already parsed the history passes it in; the
 * one-argument form reads the history from `transactions` first. fromCacheJson turns any read
 * failure into nothing.
 */
#include "models/wallet_data.h"

#include "models/json_readers.h"
#include "models/money.h"
#include "models/read_error.h"
#include "models/record_list.h"

#include <nlohmann/json.hpp>

namespace quorvane {

using namespace readers;

WalletData WalletData::fromJson(const nlohmann::json &data)
{
    return fromJson(data, readRecordList<Transaction>(data, {"transactions"}, ListPresence::Optional));
}

WalletData WalletData::fromJson(const nlohmann::json &data, QList<Transaction> transactions)
{
    WalletData read;
    read.transactions = std::move(transactions);
    read.mainBalanceCents = toCents(lookup(data, {"balance", "main_balance"})).value_or(0);
    read.profitBalanceCents = toCents(lookup(data, {"profit", "profit_balance"})).value_or(0);
    const nlohmann::json *autoTopup = lookup(data, {"auto_topup", "auto_top_up"});
    // Only an object carries a threshold; otherwise autoTopupThresholdCents stays empty, and
    // toCacheJson then writes a bare flag.
    if (autoTopup && autoTopup->is_object()) {
        read.autoTopupEnabled = parseBool(lookup(*autoTopup, "enabled"));
        read.autoTopupThresholdCents = toCents(lookup(*autoTopup, "threshold")).value_or(0);
    } else {
        // A bare true or 1 also means enabled.
        read.autoTopupEnabled = parseBool(autoTopup);
    }
    return read;
}

nlohmann::json WalletData::toCacheJson() const
{
    nlohmann::json history = nlohmann::json::array();
    for (const Transaction &transaction : transactions)
        history.push_back(transaction.toJson());
    nlohmann::json autoTopup = autoTopupEnabled;
    // The test is on presence, not value: a known threshold of 0 is still written as an object, so
    // it comes back through fromJson's object branch unchanged.
    if (autoTopupThresholdCents)
        autoTopup = nlohmann::json{{"enabled", autoTopupEnabled},
                                   {"threshold", money::formatCents(*autoTopupThresholdCents).toStdString()}};
    return nlohmann::json{{"balance", money::formatCents(mainBalanceCents).toStdString()},
                          {"profit", money::formatCents(profitBalanceCents).toStdString()},
                          {"auto_topup", std::move(autoTopup)},
                          {"transactions", std::move(history)}};
}

std::optional<WalletData> WalletData::fromCacheJson(const nlohmann::json &kept)
{
    if (!kept.is_object())
        return std::nullopt;
    // Any exception from fromJson marks the kept form as unreadable, and the cache entry is then
    // treated as absent.
    try {
        return fromJson(kept);
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

TopUpIntent TopUpIntent::fromJson(const nlohmann::json &data)
{
    const nlohmann::json *secret = lookup(data, "client_secret");
    const nlohmann::json *key = lookup(data, "publishable_key");
    const nlohmann::json *customer = lookup(data, "customer_id");
    if (!secret || !secret->is_string() || !key || !key->is_string() || (customer && !customer->is_string()))
        throw ReadError(QStringLiteral("Unexpected response from server: the payment could not be prepared"));
    // The publishable key and customer id are only checked, not kept; clientSecret is the only
    // text stored.
    TopUpIntent intent;
    intent.clientSecret = fromUtf8(secret->get<std::string>());
    intent.isFirstTopUp = parseBool(lookup(data, "is_first_topup"));
    return intent;
}

} // namespace quorvane
