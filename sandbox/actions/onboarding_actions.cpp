/*
 * Holds the onboarding actions: the setup status read by the client, marking onboarding done, and
 * listing and switching the account's products. The status action only reads the account's store
 * and steps objects, filling each missing value with a default of the exact kind shown. The
 * writing actions set fields, rerun SandboxState::updateSteps where a step may change, and call
 * changed.
 */
#include "sandbox/actions/onboarding_actions.h"

#include "sandbox/state/json_util.h"
#include "sandbox/state/sandbox_state.h"
#include "sandbox/state/wire_format.h"

namespace quorvane::sandbox {

using nlohmann::json;

namespace {

// Read with plain lookups by the client, so every value has its exact kind.
ActionResult setupStatus(ActionContext &context)
{
    const json &account = *context.account;
    const json &store = account["store"];
    const json &steps = account["steps"];
    // Defaults such as primary #111827 and margin 0 stand in for values the account never set. A
    // custom_domain that is null or not a string becomes an empty string.
    return ActionResult::success({
        {"onboarding_complete", account.value("onboarding_complete", false)},
        {"steps", {{"store_name", steps.value("store_name", false)}, {"color_scheme", steps.value("color_scheme", false)},
                   {"products_selected", steps.value("products_selected", false)},
                   {"profit_margin_set", steps.value("profit_margin_set", false)}}},
        {"store_settings", {{"portal_name", store.value("name", std::string())},
                            {"storefront_subdomain", store.value("subdomain", std::string())},
                            {"custom_domain", store.contains("custom_domain") && store["custom_domain"].is_string()
                                                  ? store["custom_domain"] : json("")},
                            {"primary_color", store.value("primary", std::string("#111827"))},
                            {"secondary_color", store.value("secondary", std::string("#1e293b"))},
                            {"portal_logo", store.value("logo", std::string())},
                            {"profit_margin", store.value("margin", 0)}}},
        {"payment_methods", {{"stripe_connected", store.value("stripe", false)}, {"manual_payment", store.value("manual", false)}}},
    });
}

ActionResult completeOnboarding(ActionContext &context)
{
    (*context.account)["onboarding_complete"] = true;
    context.state.changed();
    return ActionResult::success({{"onboarding_complete", true}});
}

ActionResult products(ActionContext &context)
{
    json list = json::array();
    for (const auto &product : (*context.account)["products"])
        list.push_back(WireFormat::product(product));
    return ActionResult::success({{"products", list}});
}

ActionResult toggleProduct(ActionContext &context)
{
    // Products are matched by exact key after trimming, and only the first product with that key
    // changes. An empty key matches a product stored with no key.
    const std::string key = util::trim(context.field("product_key"));
    // An empty result means the value was not a readable flag, and it is refused before any
    // product is touched.
    const auto active = util::parseFlag(context.field("is_active"));
    if (!active)
        return ActionResult::refuse("Invalid value for is_active.");
    for (auto &product : (*context.account)["products"]) {
        if (product.value("key", std::string()) == key) {
            product["active"] = *active;
            // touched is set on every switch, whether the product goes on or off.
            product["touched"] = true;
            SandboxState::updateSteps(*context.account);
            context.state.changed();
            return ActionResult::success({{"product_key", key}, {"is_active", *active}});
        }
    }
    return ActionResult::refuse("Unknown product.");
}

} // namespace

void OnboardingActions::registerInto(ActionTable &table)
{
    table["get_setup_status"] = {true, setupStatus};
    table["complete_onboarding"] = {true, completeOnboarding};
    table["get_products"] = {true, products};
    table["toggle_product"] = {true, toggleProduct};
}

} // namespace quorvane::sandbox
