/*
 * Treats every system but Android and iOS as desktop, reading QSysInfo::productType once into a
 * static.
 */
#include "theme/desktop_flag.h"

#include <QString>
#include <QSysInfo>

namespace quorvane {

bool runsOnDesktop()
{
    static const bool desktop = [] {
        const QString os = QSysInfo::productType();
        return os != QLatin1String("android") && os != QLatin1String("ios");
    }();
    return desktop;
}

} // namespace quorvane
