/*
 * Serves the account operations of the sandbox: reading the signed-in account's profile, security,
 * notification and auto top-up settings, and changing two-factor, push opt-in, auto top-up and the
 * deletion request. Each handler works on the account JSON that the dispatcher placed in
 * context.account and edits it in place. Each write is followed by state.changed(); every refusal
 * returns before anything is written. registerInto adds all five operations to the dispatcher's
 * table.
 */
#include "sandbox/actions/account_actions.h"

#include "sandbox/state/json_util.h"
#include "sandbox/state/sandbox_state.h"
#include "sandbox/state/session_registry.h"

namespace quorvane::sandbox {

using nlohmann::json;

namespace {

// Builds the auto top-up block both readers and the update reply send. Missing values fall back to
// off, 50 and 100. "threshold" repeats minimum_balance, so a stored minimum of 20 yields 20 under
// both names.
json autoTopupOf(const json &account)
{
    const json &settings = account["wallet"]["auto_topup"];
    return {{"enabled", settings.value("enabled", false)},
            {"minimum_balance", settings.value("minimum_balance", 50.0)},
            {"topup_amount", settings.value("topup_amount", 100.0)},
            {"threshold", settings.value("minimum_balance", 50.0)}};
}

ActionResult getAccount(ActionContext &context)
{
    const json &account = *context.account;
    // deletion_requested is true only while the key holds a non-null value, such as the timestamp
    // requestDeletion stores. active_devices counts the sessions registered for this account's
    // email.
    return ActionResult::success({
        {"user", {{"id", account.value("id", std::int64_t(0))}, {"name", account.value("name", std::string())},
                  {"email", account.value("email", std::string())}, {"username", account.value("username", std::string())}}},
        {"security", {{"two_factor_enabled", account.value("two_factor", false)},
                      {"active_devices", context.sessions.activeCount(context.email())}}},
        {"notifications", {{"push_enabled", account.value("push_enabled", true)}}},
        {"auto_topup", autoTopupOf(account)},
        {"deletion_requested", account.contains("deletion_requested") && !account["deletion_requested"].is_null()},
    });
}

// A flag field as the client sends it ("1" or "0"), or a refusal.
std::optional<bool> flagField(ActionContext &context, const std::string &name, ActionResult *refusal)
{
    // On a bad value this writes the refusal through the out pointer and returns an empty
    // optional. The caller then returns that refusal unchanged.
    const auto value = util::parseFlag(context.field(name));
    if (!value)
        *refusal = ActionResult::refuse("Invalid value for " + name + ".");
    return value;
}

ActionResult updateTwoFactor(ActionContext &context)
{
    ActionResult refusal;
    const auto enabled = flagField(context, "enabled", &refusal);
    if (!enabled)
        return refusal;
    (*context.account)["two_factor"] = *enabled;
    context.state.changed();
    return ActionResult::success({{"two_factor_enabled", *enabled},
                                  {"message", *enabled ? "Two-factor authentication enabled." : "Two-factor authentication disabled."}});
}

ActionResult updatePushOptIn(ActionContext &context)
{
    ActionResult refusal;
    const auto enabled = flagField(context, "enabled", &refusal);
    if (!enabled)
        return refusal;
    (*context.account)["push_enabled"] = *enabled;
    context.state.changed();
    return ActionResult::success({{"push_enabled", *enabled}});
}

ActionResult updateAutoTopup(ActionContext &context)
{
    ActionResult refusal;
    const auto enabled = flagField(context, "enabled", &refusal);
    if (!enabled)
        return refusal;
    const auto minimum = util::parseNumber(context.field("minimum_balance"));
    const auto amount = util::parseNumber(context.field("topup_amount"));
    // The checks run in order, so the first failing one names the refusal. Amount 3 with enabled
    // "1" is refused by the $5 floor, while amount 3 with enabled "0" is stored. A minimum of
    // 100001 is refused as too large.
    if (!minimum || !amount || *minimum < 0 || *amount < 0)
        return ActionResult::refuse("Please enter valid amounts.");
    if (*minimum > 100000 || *amount > 10000)
        return ActionResult::refuse("Amounts are too large.");
    if (*enabled && *amount < 5)
        return ActionResult::refuse("Top-up amount must be at least $5.");
    // The card check applies only when enabling, so auto top-up can always be turned off.
    if (*enabled && (*context.account)["cards"].empty())
        return ActionResult::refuse("Add a payment card before turning on auto top-up.");
    (*context.account)["wallet"]["auto_topup"] = {{"enabled", *enabled}, {"minimum_balance", *minimum}, {"topup_amount", *amount}};
    // The whole auto_topup object was replaced just above, so keys outside these three are
    // dropped.
    context.state.changed();
    return ActionResult::success({{"auto_topup", autoTopupOf(*context.account)}, {"message", "Auto top-up updated."}});
}

ActionResult requestDeletion(ActionContext &context)
{
    // The comparison is exact: "delete" or " DELETE" is refused.
    if (context.field("confirm") != "DELETE")
        return ActionResult::refuse("Please type DELETE to confirm.");
    (*context.account)["deletion_requested"] = util::now();
    context.state.changed();
    return ActionResult::success(
        {{"message", "Request received. We will delete your account, store, clients and balance within 30 days."}});
}

} // namespace

// Every operation needs a token, so the dispatcher has already resolved context.account before any
// handler here runs and dereferences it.
void AccountActions::registerInto(ActionTable &table)
{
    table["get_account"] = {true, getAccount};
    table["update_2fa"] = {true, updateTwoFactor};
    table["update_push_opt"] = {true, updatePushOptIn};
    table["update_autotopup"] = {true, updateAutoTopup};
    table["delete_account"] = {true, requestDeletion};
}

} // namespace quorvane::sandbox
