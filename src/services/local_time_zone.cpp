/*
 * On Unix, sets TZ to the system zone file and reloads it with tzset, unless TZ is already set or
 * the file is absent.
 */
#include "services/local_time_zone.h"

#include <QFileInfo>
#include <QtGlobal>

#include <ctime>

namespace quorvane {

bool pinLocalTimeZone()
{
#if defined(Q_OS_UNIX)
    if (qEnvironmentVariableIsSet("TZ") || !QFileInfo::exists(QStringLiteral("/etc/localtime")))
        return false;
    qputenv("TZ", ":/etc/localtime");
    tzset();
    return true;
#else
    return false;
#endif
}

} // namespace quorvane
