#pragma once

#include "platform/app_info.h"

namespace quorvane {

// On Linux the application's identity is what the build compiled in; there is
// no bundle to read it from.
class LinuxAppInfo final : public AppInfo
{
public:
    LinuxAppInfo() = default;

    QString appName() const override;
    QString version() const override;
    QString buildNumber() const override;
    QString executablePath() const override;
};

} // namespace quorvane
