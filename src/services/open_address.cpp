#include "services/open_address.h"

#include "platform/url_opener.h"

#include <QUrl>

namespace quorvane {

bool openAddress(UrlOpener &opener, const QString &address)
{
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    // Addresses come from the backend: only web pages are handed to the
    // platform, never a file, a custom scheme or a program to run.
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != u"http" && scheme != u"https") || url.host().isEmpty())
        return false;
    if (!opener.canOpen(url))
        return false;
    return opener.open(url);
}

} // namespace quorvane
