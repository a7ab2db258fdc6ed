#pragma once

#include <QUrl>

namespace quorvane {

// Opens addresses in the user's default browser.
class UrlOpener
{
public:
    virtual ~UrlOpener() = default;

    // Whether the platform has a handler for the address (a valid http(s) or mailto address).
    virtual bool canOpen(const QUrl &url) const = 0;
    // Returns false when nothing could be opened.
    virtual bool open(const QUrl &url) = 0;
};

} // namespace quorvane
