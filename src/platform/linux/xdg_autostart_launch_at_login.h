#pragma once

#include "platform/launch_at_login.h"

namespace quorvane {

// Launch at login through an XDG autostart entry,
// $XDG_CONFIG_HOME/autostart/quorvane.desktop. The entry's presence is the
// switch: enable() writes it, disable() removes it. An entry the user or the
// desktop has marked hidden counts as off.
class XdgAutostartLaunchAtLogin final : public LaunchAtLogin
{
public:
    XdgAutostartLaunchAtLogin() = default;

    void setup(const QString &appName, const QString &executablePath) override;
    bool isEnabled() const override;
    bool enable() override;
    bool disable() override;

    // Where the entry lives for the current user.
    static QString entryPath();
    // The entry's text for the given name and executable.
    static QString entryText(const QString &appName, const QString &executablePath);

private:
    QString m_appName;
    QString m_executablePath;
};

} // namespace quorvane
