/*
 * Sets the store's subdomain under the platform domain, and an optional custom domain that points
 * at it by CNAME. Both handlers trim and lowercase the input, check its shape, and refuse a name
 * another account already holds. They then write into the account's store object and call changed.
 * Answers carry the store URL from WireFormat and the CNAME target built from the configured
 * storefront domain.
 */
#include "sandbox/actions/domain_actions.h"

#include "sandbox/state/json_util.h"
#include "sandbox/state/sandbox_state.h"
#include "sandbox/state/wire_format.h"

#include <QRegularExpression>

#include <array>

namespace quorvane::sandbox {

using nlohmann::json;

namespace {

std::string cnameTarget(const ActionContext &context)
{
    // For example, a storefront domain of example.com gives stores.example.com.
    return "stores." + context.config.storefrontDomain;
}

ActionResult updateSubdomain(ActionContext &context)
{
    const std::string subdomain = util::lower(util::trim(context.field("subdomain")));
    // Allows 3 to 32 characters: one end character on each side and 1 to 30 between them. So ab is
    // refused and a-b passes.
    static const QRegularExpression pattern(QStringLiteral("^[a-z0-9](?:[a-z0-9-]{1,30}[a-z0-9])$"));
    if (subdomain.empty())
        return ActionResult::refuse("Please enter a subdomain.");
    if (!pattern.match(util::q(subdomain)).hasMatch())
        return ActionResult::refuse("Subdomains use 3 to 32 letters, digits or hyphens, and cannot start or end with a hyphen.");
    // Only exact matches are reserved, so www2 is allowed.
    static const std::array<const char *, 8> reserved = {"www", "admin", "api", "mail", "panel", "app", "shop", "support"};
    for (const char *word : reserved) {
        if (subdomain == word)
            return ActionResult::refuse("That subdomain is reserved.");
    }
    for (const auto &other : context.state.document()["accounts"]) {
        // Every other account is checked, and this account is skipped so re-saving its own
        // subdomain succeeds.
        if (&other != context.account && other["store"].value("subdomain", std::string()) == subdomain)
            return ActionResult::refuse("That subdomain is already taken.");
    }
    (*context.account)["store"]["subdomain"] = subdomain;
    // Step flags are recomputed after the new subdomain is written.
    SandboxState::updateSteps(*context.account);
    context.state.changed();
    return ActionResult::success({{"subdomain", subdomain},
                                  {"store_url", WireFormat::storeUrl(*context.account, context.config.storefrontDomain)},
                                  {"cname_target", cnameTarget(context)},
                                  {"message", "Subdomain updated."}});
}

ActionResult updateCustomDomain(ActionContext &context)
{
    const std::string domain = util::lower(util::trim(context.field("custom_domain")));
    auto &store = (*context.account)["store"];
    // An empty field clears the custom domain to null rather than being refused.
    if (domain.empty()) {
        store["custom_domain"] = nullptr;
        context.state.changed();
        return ActionResult::success({{"custom_domain", nullptr}, {"cname_target", ""}, {"message", "Custom domain removed."}});
    }
    // The lookahead caps the total length at 4 to 253. Each label is 1 to 63 characters with no
    // edge hyphens, and the last label is 2 to 63 letters. So shop.example.com passes and
    // localhost fails.
    static const QRegularExpression pattern(
        QStringLiteral("^(?=.{4,253}$)(?:[a-z0-9](?:[a-z0-9-]{0,61}[a-z0-9])?\\.)+[a-z]{2,63}$"));
    if (!pattern.match(util::q(domain)).hasMatch())
        return ActionResult::refuse("Enter a full domain name, for example shop.yourbusiness.com.");
    const std::string platform = "." + context.config.storefrontDomain;
    // The suffix test includes the leading dot. With example.com, shop.example.com is refused but
    // myexample.com is not.
    if (domain.size() >= platform.size() && domain.compare(domain.size() - platform.size(), platform.size(), platform) == 0)
        return ActionResult::refuse("Addresses under " + context.config.storefrontDomain + " are set with the subdomain field.");
    for (const auto &other : context.state.document()["accounts"]) {
        // Values are compared as JSON, so a null or missing custom_domain never equals the string.
        if (&other != context.account && other["store"].value("custom_domain", json()) == json(domain))
            return ActionResult::refuse("That domain is already connected to another store.");
    }
    store["custom_domain"] = domain;
    context.state.changed();
    return ActionResult::success({{"custom_domain", domain}, {"cname_target", cnameTarget(context)},
                                  {"store_url", WireFormat::storeUrl(*context.account, context.config.storefrontDomain)},
                                  {"message", "Custom domain saved. Add the CNAME record to finish."}});
}

} // namespace

void DomainActions::registerInto(ActionTable &table)
{
    table["update_subdomain"] = {true, updateSubdomain};
    table["update_custom_domain"] = {true, updateCustomDomain};
}

} // namespace quorvane::sandbox
