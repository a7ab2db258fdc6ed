#pragma once

#include <QString>

namespace quorvane::wizard {

// The slider of the pricing step: 20 to 200 in steps of 5.
inline constexpr int marginDivisions = 36;

// How a marker of the progress header is drawn for the current step.
enum class Marker { done, current, later };
Marker markerFor(int marker, int stepIndex);

// "50%": the margin as it will be saved.
QString marginText(double margin);
// What a client pays for a $10.00 service at the margin that will be saved,
// worked out in whole cents: "$13.30" for 33.
QString clientPaysText(double margin);

// Whether an address may be handed to the browser: http or https with a host.
bool isWebAddress(const QString &address);

// The line beside the logo preview.
QString logoFileText(bool uploading, const QString &chosenFileName, const QString &logoUrl);

} // namespace quorvane::wizard
