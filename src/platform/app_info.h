#pragma once

#include <QString>

namespace quorvane {

// The application's own identity as the platform reports it.
class AppInfo
{
public:
    virtual ~AppInfo() = default;

    virtual QString appName() const = 0;
    virtual QString version() const = 0;
    virtual QString buildNumber() const = 0;
    virtual QString executablePath() const = 0;
};

} // namespace quorvane
