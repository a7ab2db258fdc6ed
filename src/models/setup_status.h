#pragma once

#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <optional>

namespace quorvane {

// The backend's onboarding record (`get_setup_status`), as the home screen
// and the setup wizard read it. Values of an unexpected kind (a `steps` that
// is not an object, a number where a text belongs) count as absent: the
// wizard then starts from its own defaults instead of failing.
class SetupStatus final
{
public:
    SetupStatus() = default;

    static SetupStatus fromJson(const nlohmann::json &data);

    // The wizard opens only when `onboarding_complete` is the literal false.
    bool needsOnboarding() const { return m_needsOnboarding; }

    // Each saved step counts as done only when its flag is the literal true.
    bool storeNameDone() const { return m_storeNameDone; }
    bool colorSchemeDone() const { return m_colorSchemeDone; }
    bool productsSelectedDone() const { return m_productsSelectedDone; }
    bool profitMarginSetDone() const { return m_profitMarginSetDone; }
    bool anyStepDone() const;
    // The first of the four saved steps (0 brand .. 3 pricing) not done; 0
    // when all are done (the launch step is never resumed).
    int firstStepNotDone() const;

    std::optional<QString> portalName() const { return m_portalName; }
    std::optional<QString> storefrontSubdomain() const { return m_storefrontSubdomain; }
    std::optional<QString> customDomain() const { return m_customDomain; }
    std::optional<QString> primaryColor() const { return m_primaryColor; }
    std::optional<QString> secondaryColor() const { return m_secondaryColor; }
    std::optional<QString> portalLogo() const { return m_portalLogo; }
    std::optional<double> profitMargin() const { return m_profitMargin; }
    // The wizard's starting margin: the stored one, else 20, kept in 20..200.
    double startingMargin() const;

    bool stripeConnected() const { return m_stripeConnected; }
    bool manualPayment() const { return m_manualPayment; }

    bool operator==(const SetupStatus &other) const = default;

private:
    bool m_needsOnboarding = false;
    bool m_storeNameDone = false;
    bool m_colorSchemeDone = false;
    bool m_productsSelectedDone = false;
    bool m_profitMarginSetDone = false;
    std::optional<QString> m_portalName;
    std::optional<QString> m_storefrontSubdomain;
    std::optional<QString> m_customDomain;
    std::optional<QString> m_primaryColor;
    std::optional<QString> m_secondaryColor;
    std::optional<QString> m_portalLogo;
    std::optional<double> m_profitMargin;
    bool m_stripeConnected = false;
    bool m_manualPayment = false;
};

} // namespace quorvane
