#pragma once

#include "models/transaction.h"

#include <QList>

#include <nlohmann/json_fwd.hpp>

#include <optional>

namespace quorvane {

// What the wallet action answers (`wallet`): the balances, the history and
// the auto top-up setting. The threshold is absent when the answer's auto
// top-up value is not an object: the one known stays.
struct WalletData
{
    // Money in cents; a figure that does not fit a count of cents reads as 0,
    // as a missing one does.
    qint64 mainBalanceCents = 0;
    qint64 profitBalanceCents = 0;
    // In the order the backend sent them.
    QList<Transaction> transactions;
    bool autoTopupEnabled = false;
    std::optional<qint64> autoTopupThresholdCents;

    // Throws ReadError for a `transactions` that is not a list of objects or
    // a transaction whose description is not text.
    static WalletData fromJson(const nlohmann::json &data);
    // The same with the history already read (while the answer was parsed).
    static WalletData fromJson(const nlohmann::json &data, QList<Transaction> transactions);

    // The answer's own form, which fromJson reads back unchanged: what the
    // offline cache keeps. Nothing when the kept form is not readable.
    nlohmann::json toCacheJson() const;
    static std::optional<WalletData> fromCacheJson(const nlohmann::json &kept);

    bool operator==(const WalletData &other) const = default;
};

// The payment intent a card top-up starts with (`create_topup_intent`).
struct TopUpIntent
{
    // What the checkout page is opened with.
    QString clientSecret;
    // Whether this was the wallet's first top-up (an absent flag reads false).
    bool isFirstTopUp = false;

    // Throws ReadError unless `client_secret` and `publishable_key` are text
    // and `customer_id` is text or absent.
    static TopUpIntent fromJson(const nlohmann::json &data);
};

} // namespace quorvane
