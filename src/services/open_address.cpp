#include "services/open_address.h"

#include "platform/url_opener.h"

#include <QUrl>

namespace quorvane {

bool openAddress(UrlOpener &opener, const QString &address)
{
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty())
        return false;
    if (!opener.canOpen(url))
        return false;
    return opener.open(url);
}

} // namespace quorvane
