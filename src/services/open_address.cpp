/*
 * Parses an address strictly and hands it to the platform opener only when it has a scheme the
 * opener accepts; openWebAddress narrows first to http or https with a host.
 */
#include "services/open_address.h"

#include "platform/url_opener.h"

#include <QUrl>

namespace quorvane {

bool openAddress(UrlOpener &opener, const QString &address)
{
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    // Text like "example" parses but has no scheme, so it is refused.
    if (!url.isValid() || url.scheme().isEmpty())
        return false;
    if (!opener.canOpen(url))
        return false;
    return opener.open(url);
}

} // namespace quorvane

namespace quorvane {

bool openWebAddress(UrlOpener &opener, const QString &address)
{
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != u"http" && scheme != u"https") || url.host().isEmpty())
        return false;
    return openAddress(opener, address);
}

} // namespace quorvane
