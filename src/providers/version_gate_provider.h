#pragma once

#include "providers/registry.h"

#include <QString>

namespace quorvane {

class AppInfo;

struct VersionGateState
{
    // The running version without the build number; "" until known.
    QString currentVersion;
    // The last minimum announced by the backend; "" until one arrives.
    QString minRequiredVersion;
    bool updateRequired = false;

    friend bool operator==(const VersionGateState &, const VersionGateState &) = default;
};

// Closes the gate while the running version is older than the minimum the
// backend last announced; a later, lower announcement opens it again.
class VersionGateNotifier final : public StateNotifier<VersionGateState>
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VersionGateNotifier)

public:
    // Starts reading the running version; without app info it stays unknown.
    explicit VersionGateNotifier(AppInfo *appInfo);

    void report(const QString &minimumVersion);

    // Negative when a is older than b, zero when equal, positive when newer;
    // compares every dot-separated part, unparseable parts counting as 0.
    static int compare(const QString &a, const QString &b);

private:
    void loadCurrent(AppInfo *appInfo);
};

extern const Provider<VersionGateNotifier> versionGateProvider;

} // namespace quorvane
