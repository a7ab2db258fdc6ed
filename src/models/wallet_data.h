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
    double mainBalance = 0;
    double profitBalance = 0;
    // In the order the backend sent them.
    QList<Transaction> transactions;
    bool autoTopupEnabled = false;
    std::optional<double> autoTopupThreshold;

    // Throws ReadError for a `transactions` that is not a list of objects or
    // a transaction whose description is not text.
    static WalletData fromJson(const nlohmann::json &data);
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
