#pragma once

#include <QString>
#include <QtGlobal>

namespace quorvane {

// The address of the platform's card checkout page for one payment intent:
//   <panel>/?qv_stripe_mobile_checkout=1&client_secret=…&amount=25.00&qv_token=…
// The fields keep this name and order; every value is percent-encoded, so a
// "&", "#", "+" or "=" in the secret or the token stays inside its field.
// Empty when the panel address is not http or https with a host.
//
// The address carries the session token: it is handed to the browser and
// never written to a log.
QString checkoutAddress(const QString &panelBaseUrl, const QString &clientSecret, qint64 amountCents,
                        const QString &token);

} // namespace quorvane
