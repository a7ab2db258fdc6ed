/*
 * Maps a backend status of any spelling to ServiceStatus by lower-casing its text form and
 * dropping hyphens and underscores, so "ON_HOLD", "on-hold" and "onhold" all become "onhold".
 */
#include "models/service_status.h"

#include "models/json_readers.h"

namespace quorvane {

ServiceStatus parseServiceStatus(const nlohmann::json *value)
{
    if (!value)
        return ServiceStatus::active;
    QString key = readers::textForm(*value).toLower();
    key.remove(QLatin1Char('-'));
    key.remove(QLatin1Char('_'));
    if (key == QLatin1String("active"))
        return ServiceStatus::active;
    if (key == QLatin1String("suspended"))
        return ServiceStatus::suspended;
    // Substring tests let "pending_installation" (now "pendinginstallation") count as installing.
    if (key.contains(QLatin1String("install")))
        return ServiceStatus::installing;
    if (key.contains(QLatin1String("hold")))
        return ServiceStatus::onHold;
    return ServiceStatus::active;
}

} // namespace quorvane
