/*
 * Opens URLs with the desktop's default handler, but only http or https with a host, and mailto
 * with a path.
 */
#include "platform/linux/desktop_services_url_opener.h"

#include <QDesktopServices>

namespace quorvane {

bool DesktopServicesUrlOpener::canOpen(const QUrl &url) const
{
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme();
    if (scheme == u"http" || scheme == u"https")
        return !url.host().isEmpty();
    if (scheme == u"mailto")
        return !url.path().isEmpty();
    // Any other scheme, file included, is refused.
    return false;
}

bool DesktopServicesUrlOpener::open(const QUrl &url)
{
    if (!canOpen(url))
        return false;
    return QDesktopServices::openUrl(url);
}

} // namespace quorvane
