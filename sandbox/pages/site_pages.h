#pragma once

#include "sandbox/pages/page_context.h"
#include "sandbox/server/http_types.h"

#include <optional>

namespace quorvane::sandbox {

// The public web site's pages (/terms, /privacy-policy, /download), the update
// manifest (/desktop-update.json), the platform logo, uploaded store logos and
// the sandbox's own start page.
class SitePages final
{
public:
    static std::optional<HttpReply> handle(const HttpRequest &request, PageContext &context);
};

} // namespace quorvane::sandbox
