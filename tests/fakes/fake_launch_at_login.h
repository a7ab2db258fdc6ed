/*
 * Keeps launch-at-login state in fields and counts calls, so tests can check what the code asked
 * for. setup() stores the name and path that isSetUp() later checks. enable() and disable() both
 * go through change(), which counts every attempt, refused ones included.
 */
#pragma once

#include "platform/launch_at_login.h"

#include <stdexcept>

namespace quorvane::testing {

// Launch at login held in memory. Changes fail until setup() has run, as on
// the real platforms; a test can make setup() throw or changes be refused.
class FakeLaunchAtLogin final : public LaunchAtLogin
{
public:
    void setup(const QString &appName, const QString &executablePath) override
    {
        ++m_setupCount;
        // The count rises before the throw, so a failed setup still shows in setupCount(), and the
        // earlier name and path stay as they were.
        if (!m_setupError.isEmpty())
            throw std::runtime_error(m_setupError.toStdString());
        m_appName = appName;
        m_executablePath = executablePath;
    }
    bool isEnabled() const override { return m_enabled; }
    bool enable() override { return change(true); }
    bool disable() override { return change(false); }

    void failSetup(const QString &message) { m_setupError = message; }
    void refuseChanges(bool refuse) { m_refuseChanges = refuse; }
    // Writes the state directly, bypassing change(): no count and no setup check, so a test can
    // start already enabled.
    void setEnabled(bool enabled) { m_enabled = enabled; }

    // Set up means a non-empty executable path, so setup() with an empty path still leaves changes
    // refused.
    bool isSetUp() const { return !m_executablePath.isEmpty(); }
    int setupCount() const { return m_setupCount; }
    QString appName() const { return m_appName; }
    QString executablePath() const { return m_executablePath; }
    int changeCount() const { return m_changeCount; }

private:
    bool change(bool enabled)
    {
        ++m_changeCount;
        if (!isSetUp() || m_refuseChanges)
            return false;
        m_enabled = enabled;
        return true;
    }

    QString m_setupError;
    bool m_refuseChanges = false;
    bool m_enabled = false;
    int m_setupCount = 0;
    int m_changeCount = 0;
    QString m_appName;
    QString m_executablePath;
};

} // namespace quorvane::testing
