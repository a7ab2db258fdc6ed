#include "providers/version_gate_provider.h"

#include "platform/app_info.h"
#include "services/version_parts.h"

#include <QTimer>

namespace quorvane {

const Provider<VersionGateNotifier> versionGateProvider{
    "versionGate", [](Registry &registry) { return std::make_unique<VersionGateNotifier>(registry.platform().appInfo); }};

VersionGateNotifier::VersionGateNotifier(AppInfo *appInfo)
{
    // Not waited for: the platform answers once control is back in the event loop.
    QTimer::singleShot(0, this, [this, appInfo] { loadCurrent(appInfo); });
}

void VersionGateNotifier::loadCurrent(AppInfo *appInfo)
{
    if (!appInfo)
        return;
    try {
        VersionGateState next = state();
        next.currentVersion = appInfo->version();
        setState(std::move(next));
    } catch (...) {
        // The version stays unknown and the gate never closes this run.
    }
}

void VersionGateNotifier::report(const QString &minimumVersion)
{
    if (minimumVersion.isEmpty())
        return;
    VersionGateState next = state();
    if (next.currentVersion.isEmpty()) {
        // Not evaluated now, nor when the version becomes known: the next announcement decides.
        next.minRequiredVersion = minimumVersion;
        if (next != state())
            setState(std::move(next));
        return;
    }
    const bool required = compare(next.currentVersion, minimumVersion) < 0;
    if (required == next.updateRequired && minimumVersion == next.minRequiredVersion)
        return;
    next.minRequiredVersion = minimumVersion;
    next.updateRequired = required;
    setState(std::move(next));
}

int VersionGateNotifier::compare(const QString &a, const QString &b)
{
    const QList<qint64> left = versionParts(a);
    const QList<qint64> right = versionParts(b);
    const qsizetype length = std::max(left.size(), right.size());
    for (qsizetype i = 0; i < length; ++i) {
        const qint64 l = i < left.size() ? left.at(i) : 0;
        const qint64 r = i < right.size() ? right.at(i) : 0;
        if (l != r)
            return l < r ? -1 : 1;
    }
    return 0;
}

} // namespace quorvane
