#pragma once

#include "sandbox/pages/page_context.h"
#include "sandbox/server/http_types.h"

#include <optional>

namespace quorvane::sandbox {

// The web panel pages the client opens already signed in (the addresses from
// get_autologin_url: sections "add-client", "branding", "dashboard") and the
// card-payment connection page from get_stripe_connect_url.
class PanelPages final
{
public:
    static std::optional<HttpReply> handle(const HttpRequest &request, PageContext &context);
};

} // namespace quorvane::sandbox
