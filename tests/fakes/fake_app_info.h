/*
 * Answers the AppInfo questions with fields a test can replace through the setters. Each of the
 * four getters passes its field through answer(), so the one failing flag turns all of them into
 * throwers at once.
 */
#pragma once

#include "platform/app_info.h"

#include <stdexcept>

namespace quorvane::testing {

// Application information with values the test chooses; failing() makes
// every question throw, as a platform without the information would.
class FakeAppInfo final : public AppInfo
{
public:
    QString appName() const override { return answer(m_appName); }
    QString version() const override { return answer(m_version); }
    QString buildNumber() const override { return answer(m_buildNumber); }
    QString executablePath() const override { return answer(m_executablePath); }

    void setAppName(const QString &name) { m_appName = name; }
    void setVersion(const QString &version) { m_version = version; }
    void setBuildNumber(const QString &buildNumber) { m_buildNumber = buildNumber; }
    void setExecutablePath(const QString &path) { m_executablePath = path; }
    void setFailing(bool failing) { m_failing = failing; }

private:
    // The flag is checked on each call, so setFailing(true) affects only later reads;
    // setFailing(false) brings back the stored values, which failing never changes.
    QString answer(const QString &value) const
    {
        if (m_failing)
            throw std::runtime_error("Application information unavailable");
        return value;
    }

    // Defaults, so a test that sets nothing still gets a name, a three-part version, a build
    // number and a path.
    QString m_appName = QStringLiteral("Quorvane");
    QString m_version = QStringLiteral("1.4.2");
    QString m_buildNumber = QStringLiteral("17");
    QString m_executablePath = QStringLiteral("/usr/bin/quorvane");
    bool m_failing = false;
};

} // namespace quorvane::testing
