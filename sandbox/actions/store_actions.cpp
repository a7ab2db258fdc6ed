/*
 * Holds the store dashboard and settings actions. dashboard builds one read-only summary from the
 * account's clients, activity, wallet and stats. Each update handler checks one field, writes it
 * into the account's store object, and calls changed so the state is saved. Handlers that can
 * complete an onboarding step also set or recompute the step flags.
 */
#include "sandbox/actions/store_actions.h"

#include "sandbox/state/json_util.h"
#include "sandbox/state/sandbox_state.h"
#include "sandbox/state/wire_format.h"

#include <QRegularExpression>

namespace quorvane::sandbox {

using nlohmann::json;

namespace {

ActionResult dashboard(ActionContext &context)
{
    const json &account = *context.account;
    int activeClients = 0;
    int activeServices = 0;
    // A client is active when it has at least one active service. For example, counts of 2, 0 and
    // 1 give 2 active clients and 3 active services.
    const std::unordered_map<std::int64_t, int> active = WireFormat::activeServicesByClient(account);
    for (const auto &client : account["clients"]) {
        const auto found = active.find(client.value("id", std::int64_t(0)));
        const int count = found == active.end() ? 0 : found->second;
        activeServices += count;
        if (count > 0)
            ++activeClients;
    }
    json activity = json::array();
    for (const auto &entry : account["activity"])
        activity.push_back(WireFormat::activity(entry));
    const auto &wallet = account["wallet"];
    const auto &stats = account["stats"];
    // The field kinds differ: balance goes through util::money, profit_balance is a raw number,
    // active_services is a string, and month_sales is always null next to sales_this_month.
    return ActionResult::success({
        {"user", {{"name", account.value("name", std::string())}, {"email", account.value("email", std::string())}}},
        {"balance", util::money(wallet.value("balance", 0.0))},
        {"profit_balance", wallet.value("profit", 0.0)},
        {"active_clients", activeClients},
        {"active_services", std::to_string(activeServices)},
        {"month_sales", nullptr},
        {"sales_this_month", stats.value("month_sales", 0)},
        {"month_revenue", stats.value("month_revenue", 0.0)},
        {"recent_activity", activity},
        {"store_settings", WireFormat::storeSettings(account, context.config.storefrontDomain)},
        {"onboarding_complete", account.value("onboarding_complete", false)},
    });
}

std::optional<bool> flag(ActionContext &context)
{
    // Shared by the two toggles. It is empty when the enabled field is not a readable flag.
    return util::parseFlag(context.field("enabled"));
}

ActionResult updateProfitMargin(ActionContext &context)
{
    const auto margin = util::parseInteger(context.field("profit_margin"));
    // The range is inclusive: 0 and 500 pass, while -1, 501 and unreadable values fail.
    if (!margin || *margin < 0 || *margin > 500)
        return ActionResult::refuse("Profit margin must be a whole number from 0 to 500.");
    (*context.account)["store"]["margin"] = *margin;
    (*context.account)["steps"]["profit_margin_set"] = true;
    context.state.changed();
    return ActionResult::success({{"profit_margin", *margin}});
}

ActionResult updateStoreName(ActionContext &context)
{
    const std::string name = util::trim(context.field("portal_name"));
    if (name.empty())
        return ActionResult::refuse("Store name cannot be empty.");
    // Length is counted in UTF-16 units after conversion, not in bytes, so 60 accented letters
    // still fit.
    if (util::q(name).size() > 60)
        return ActionResult::refuse("Store name must be 60 characters or fewer.");
    (*context.account)["store"]["name"] = name;
    SandboxState::updateSteps(*context.account);
    context.state.changed();
    return ActionResult::success({{"portal_name", name}});
}

ActionResult updateCurrency(ActionContext &context)
{
    const std::string code = util::trim(context.field("currency_code"));
    // Must be three uppercase letters, such as EUR. eur fails because nothing uppercases it first.
    static const QRegularExpression pattern(QStringLiteral("^[A-Z]{3}$"));
    if (!pattern.match(util::q(code)).hasMatch())
        return ActionResult::refuse("Invalid currency code.");
    const std::string symbol = util::trim(context.field("currency_symbol"));
    if (symbol.empty() || util::q(symbol).size() > 5)
        return ActionResult::refuse("Invalid currency symbol.");
    const auto rate = util::parseNumber(context.field("currency_rate"));
    // The rate must parse to a number above zero, so 0 and abc are refused.
    if (!rate || *rate <= 0)
        return ActionResult::refuse("Invalid currency rate.");
    (*context.account)["store"]["currency"] = code;
    (*context.account)["store"]["currency_symbol"] = symbol;
    context.state.changed();
    return ActionResult::success({{"currency", code}});
}

ActionResult toggleStorefront(ActionContext &context)
{
    const auto enabled = flag(context);
    if (!enabled)
        return ActionResult::refuse("Invalid value for enabled.");
    auto &store = (*context.account)["store"];
    // Opening the storefront needs stripe or manual payment to be set. Closing it is always
    // allowed.
    if (*enabled && !store.value("stripe", false) && !store.value("manual", false))
        return ActionResult::refuse("Connect a payment method before opening your storefront.");
    store["active"] = *enabled;
    context.state.changed();
    return ActionResult::success({{"storefront_active", *enabled}});
}

ActionResult toggleChat(ActionContext &context)
{
    const auto enabled = flag(context);
    if (!enabled)
        return ActionResult::refuse("Invalid value for enabled.");
    (*context.account)["store"]["chat"] = *enabled;
    context.state.changed();
    return ActionResult::success({{"support_chat", *enabled}});
}

} // namespace

void StoreActions::registerInto(ActionTable &table)
{
    // All six actions need a signed-in session.
    table["dashboard"] = {true, dashboard};
    table["update_profit_margin"] = {true, updateProfitMargin};
    table["update_store_name"] = {true, updateStoreName};
    table["update_currency"] = {true, updateCurrency};
    table["toggle_storefront"] = {true, toggleStorefront};
    table["toggle_chat"] = {true, toggleChat};
}

} // namespace quorvane::sandbox
