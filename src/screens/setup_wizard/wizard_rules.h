#pragma once

#include "models/setup_status.h"

#include <QString>

#include <optional>

namespace quorvane::wizard {

// The wizard's pages after the welcome page.
inline constexpr int brandStep = 0;
inline constexpr int designStep = 1;
inline constexpr int productsStep = 2;
inline constexpr int pricingStep = 3;
inline constexpr int launchStep = 4;
inline constexpr int stepCount = 5;

inline constexpr double minimumMargin = 20;
inline constexpr double maximumMargin = 200;
inline constexpr int marginDivisions = 36;

// Where the wizard starts for a setup status: the welcome page unless some
// step is reported done, then the first step not done (all four done: brand).
struct Start
{
    bool showWelcome = true;
    int stepIndex = brandStep;
};
Start startFor(const SetupStatus &status);

// How a marker of the progress header is drawn for the current step.
enum class Marker { done, current, later };
Marker markerFor(int marker, int stepIndex);

// The margin as it is saved and shown: rounded to a whole percent.
qint64 roundedMargin(double margin);
// "50%".
QString marginText(double margin);
// What a client pays for a $10.00 service at the margin that will be saved,
// worked out in whole cents: "$13.30" for 33.
QString clientPaysText(double margin);

// The storefront address the launch step shows: the custom domain, else the
// sub-domain being edited, else the saved one, under `storefrontDomain`;
// nothing when there is none.
std::optional<QString> storefrontAddress(const SetupStatus &status, const QString &subdomainField,
                                         const QString &storefrontDomain);

// Whether an address may be handed to the browser or loaded as an image:
// http or https with a host.
bool isWebAddress(const QString &address);

// The line beside the logo preview.
QString logoFileText(bool uploading, const QString &chosenFileName, const QString &logoUrl);

} // namespace quorvane::wizard
