#pragma once

#include "sandbox/pages/page_context.h"
#include "sandbox/server/http_types.h"

#include <optional>

namespace quorvane::sandbox {

// The card checkout the wallet's top-up opens in the browser
// (/?qv_stripe_mobile_checkout=1&client_secret=...&amount=...&qv_token=...).
// "Pay" credits the wallet with the payment intent's amount and records the
// transaction; a paid intent cannot be paid twice.
class CheckoutPage final
{
public:
    static std::optional<HttpReply> handle(const HttpRequest &request, PageContext &context);
};

} // namespace quorvane::sandbox
