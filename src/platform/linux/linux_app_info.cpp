/*
 * Gives the application's name as fixed text, its version and build number from the build
 * settings, and the running executable's path from Qt.
 */
#include "platform/linux/linux_app_info.h"

#include "config/build_settings.h"

#include <QCoreApplication>

namespace quorvane {

QString LinuxAppInfo::appName() const
{
    return QStringLiteral("Quorvane");
}

QString LinuxAppInfo::version() const
{
    return BuildSettings::appVersion();
}

QString LinuxAppInfo::buildNumber() const
{
    return BuildSettings::buildNumber();
}

QString LinuxAppInfo::executablePath() const
{
    // Qt resolves this at call time from the process actually started.
    return QCoreApplication::applicationFilePath();
}

} // namespace quorvane
