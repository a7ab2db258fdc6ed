#pragma once

#include "platform/url_opener.h"

namespace quorvane {

// Hands web and mail addresses to the desktop's default handler (xdg-open on Linux).
class DesktopServicesUrlOpener final : public UrlOpener
{
public:
    DesktopServicesUrlOpener() = default;

    bool canOpen(const QUrl &url) const override;
    bool open(const QUrl &url) override;
};

} // namespace quorvane
