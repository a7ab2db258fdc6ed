/*
 * Serves the wallet view and starts card top-ups from the account JSON. wallet builds its answer
 * in one of two shapes chosen by the account's "variant": 1 gives the textual shape, any other
 * value the default one. createTopUpIntent checks the amount against limits that depend on whether
 * a top-up has completed, then records a pending intent under a random secret and calls
 * state.changed().
 */
#include "sandbox/actions/wallet_actions.h"

#include "sandbox/state/json_util.h"
#include "sandbox/state/sandbox_state.h"
#include "sandbox/state/wire_format.h"

#include <cmath>

namespace quorvane::sandbox {

using nlohmann::json;

namespace {

ActionResult wallet(ActionContext &context)
{
    const json &account = *context.account;
    const json &walletState = account["wallet"];
    json transactions = json::array();
    for (const auto &transaction : account["transactions"])
        transactions.push_back(WireFormat::transaction(transaction));
    const json &autoTopup = walletState["auto_topup"];
    // With variant 1, balance and profit are sent as null and their values move to main_balance (a
    // raw number) and profit_balance (through util::money); otherwise balance goes through
    // util::money and profit is raw.
    const bool textual = account.value("variant", 0) == 1;
    json out = {
        {"balance", textual ? json(nullptr) : json(util::money(walletState.value("balance", 0.0)))},
        {"profit", textual ? json(nullptr) : json(walletState.value("profit", 0.0))},
        {"currency", "USD"},
        {"transactions", transactions},
    };
    if (textual) {
        out["main_balance"] = walletState.value("balance", 0.0);
        out["profit_balance"] = util::money(walletState.value("profit", 0.0));
    }
    // The key name also follows the variant; enabled is sent as the text "1" or "0", threshold
    // through util::money and amount as a raw number.
    out[textual ? "auto_top_up" : "auto_topup"] = {
        {"enabled", autoTopup.value("enabled", false) ? "1" : "0"},
        {"threshold", util::money(autoTopup.value("minimum_balance", 0.0))},
        {"amount", autoTopup.value("topup_amount", 0.0)},
    };
    return ActionResult::success(out);
}

ActionResult createTopUpIntent(ActionContext &context)
{
    // The --topup-fails switch refuses before the amount is even read.
    if (context.config.options.topUpFails)
        return ActionResult::refuse("Rate limit exceeded: too many payment attempts.");
    const auto amount = util::parseNumber(context.field("amount"));
    if (!amount || *amount <= 0)
        return ActionResult::refuse("Please enter a valid amount.");
    json &account = *context.account;
    // A missing topups_completed counts as 0, so a new wallet gets the first-top-up minimum of 20
    // instead of 10.
    const bool first = account["wallet"].value("topups_completed", 0) == 0;
    const double minimum = first ? 20.0 : 10.0;
    // Limits are checked on the amount as sent, before rounding: 19.999 on a first top-up is
    // refused although it would round to 20.
    if (*amount < minimum)
        return ActionResult::refuse("The minimum top-up is $" + util::money(minimum) + (first ? " for your first top-up." : "."));
    if (*amount > 10000)
        return ActionResult::refuse("The maximum top-up is $10000.00.");
    // Rounds to cents, e.g. 12.346 → 1234.6 → 1235 → 12.35, and the rounded value is what the
    // intent stores and the reply shows.
    const double rounded = std::round(*amount * 100.0) / 100.0;
    const std::string intent = "pi_" + util::randomHex(12);
    const std::string secret = intent + "_secret_" + util::randomHex(10);
    account["intents"].push_back({{"secret", secret}, {"amount", rounded}, {"status", "pending"}, {"created", util::now()}});
    context.state.changed();
    json out = {{"client_secret", secret}, {"publishable_key", "pk_test_quorvane_sandbox"},
                {"amount", util::money(rounded)}, {"is_first_topup", first}};
    // customer_id is added only when the account has saved cards, and is built from the account's
    // id.
    if (!account["cards"].empty())
        out["customer_id"] = "cus_" + std::to_string(account.value("id", std::int64_t(0)));
    return ActionResult::success(out);
}

} // namespace

void WalletActions::registerInto(ActionTable &table)
{
    table["wallet"] = {true, wallet};
    table["create_topup_intent"] = {true, createTopUpIntent};
}

} // namespace quorvane::sandbox
