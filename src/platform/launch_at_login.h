#pragma once

#include <QString>

namespace quorvane {

// Launch at login (Linux: an XDG autostart entry; macOS: a login item).
// setup() only registers the application for management; it does not switch
// launch at login on or off.
class LaunchAtLogin
{
public:
    virtual ~LaunchAtLogin() = default;

    // Throws std::runtime_error when the platform cannot manage launch at login.
    virtual void setup(const QString &appName, const QString &executablePath) = 0;
    virtual bool isEnabled() const = 0;
    // Both return false when the change could not be made (or setup() never ran).
    virtual bool enable() = 0;
    virtual bool disable() = 0;
};

} // namespace quorvane
