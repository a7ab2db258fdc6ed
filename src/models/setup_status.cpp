/*
 * Reads the onboarding record into SetupStatus and derives the wizard's resume step and starting
 * margin from it. fromJson reads three nested sections (steps, store_settings, payment_methods),
 * each through objectOrEmpty, so a missing or non-object section leaves its fields at their
 * defaults. Step and payment flags go through isLiteralTrue, the texts through plainText, and the
 * margin is kept only when it is a JSON number.
 */
#include "models/setup_status.h"

#include "models/json_readers.h"

#include <algorithm>
#include <cmath>

namespace quorvane {

using namespace readers;

namespace {

const nlohmann::json &objectOrEmpty(const nlohmann::json &data, std::string_view key)
{
    // One static empty object lets objectOrEmpty return a reference in every case, so callers can
    // look keys up in it as in any real section.
    static const nlohmann::json empty = nlohmann::json::object();
    const nlohmann::json *value = lookup(data, key);
    return value && value->is_object() ? *value : empty;
}

} // namespace

SetupStatus SetupStatus::fromJson(const nlohmann::json &data)
{
    SetupStatus status;
    const nlohmann::json *complete = lookup(data, "onboarding_complete");
    // An absent or non-boolean value, such as the string "false", leaves needsOnboarding false.
    status.m_needsOnboarding = complete && complete->is_boolean() && !complete->get<bool>();

    const nlohmann::json &steps = objectOrEmpty(data, "steps");
    status.m_storeNameDone = isLiteralTrue(lookup(steps, "store_name"));
    status.m_colorSchemeDone = isLiteralTrue(lookup(steps, "color_scheme"));
    status.m_productsSelectedDone = isLiteralTrue(lookup(steps, "products_selected"));
    status.m_profitMarginSetDone = isLiteralTrue(lookup(steps, "profit_margin_set"));

    const nlohmann::json &store = objectOrEmpty(data, "store_settings");
    status.m_portalName = plainText(store, "portal_name");
    status.m_storefrontSubdomain = plainText(store, "storefront_subdomain");
    status.m_customDomain = plainText(store, "custom_domain");
    status.m_primaryColor = plainText(store, "primary_color");
    status.m_secondaryColor = plainText(store, "secondary_color");
    status.m_portalLogo = plainText(store, "portal_logo");
    // A margin sent as text, such as "25", is ignored, which leaves m_profitMargin empty.
    if (const nlohmann::json *margin = lookup(store, "profit_margin"); margin && margin->is_number())
        status.m_profitMargin = margin->get<double>();

    const nlohmann::json &payments = objectOrEmpty(data, "payment_methods");
    status.m_stripeConnected = isLiteralTrue(lookup(payments, "stripe_connected"));
    status.m_manualPayment = isLiteralTrue(lookup(payments, "manual_payment"));
    return status;
}

bool SetupStatus::anyStepDone() const
{
    return m_storeNameDone || m_colorSchemeDone || m_productsSelectedDone || m_profitMarginSetDone;
}

int SetupStatus::firstStepNotDone() const
{
    // The order matches the wizard's steps 0..3: with store name and colour done but products not,
    // the loop returns 2.
    const bool done[] = {m_storeNameDone, m_colorSchemeDone, m_productsSelectedDone, m_profitMarginSetDone};
    for (int i = 0; i < 4; ++i) {
        if (!done[i])
            return i;
    }
    return 0;
}

double SetupStatus::startingMargin() const
{
    // A stored NaN or infinity counts as absent. The clamp then lifts 5 to 20, lowers 350 to 200
    // and leaves 45 as 45.
    const double margin = m_profitMargin && std::isfinite(*m_profitMargin) ? *m_profitMargin : 20.0;
    return std::clamp(margin, 20.0, 200.0);
}

} // namespace quorvane
