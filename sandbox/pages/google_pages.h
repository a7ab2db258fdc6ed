#pragma once

#include "sandbox/pages/page_context.h"
#include "sandbox/server/http_types.h"

#include <optional>

namespace quorvane::sandbox {

// Stands in for Google's authorization page: an account chooser that sends the
// browser back to the loopback redirect address with an identity token in the
// address's fragment, as Google does for response_type id_token.
class GooglePages final
{
public:
    static constexpr const char *kAuthPath = "/o/oauth2/v2/auth";
    static std::optional<HttpReply> handle(const HttpRequest &request, PageContext &context);
};

} // namespace quorvane::sandbox
