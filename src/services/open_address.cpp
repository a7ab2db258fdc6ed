#include "services/open_address.h"

#include "platform/url_opener.h"

#include <QUrl>

namespace quorvane {

bool openAddress(UrlOpener &opener, const QString &address)
{
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    // Addresses come from the backend: only web pages, never a file, a script
    // or another program's scheme handler.
    const QString scheme = url.scheme();
    if (!url.isValid() || (scheme != u"http" && scheme != u"https") || url.host().isEmpty())
        return false;
    if (!opener.canOpen(url))
        return false;
    return opener.open(url);
}

} // namespace quorvane
