#pragma once

#include "models/setup_status.h"
#include "services/notification_service.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

class QWidget;

namespace quorvane {

// What the home screen sets in motion, in one place: the holders it loads when
// it starts, the notification refresh of its 15-second timer, where the
// Support badge's count comes from, the routing of clicked desktop
// notifications and the update check. Each state holder adds its own line to
// standard(); tests build their own.
struct HomeLoaders
{
    // Starts one holder's load or refresh and hands back its task (never raises).
    using Loader = std::function<QCoro::Task<void>()>;

    // Started one after the other, without waiting, just after the start.
    std::vector<Loader> loadAll;
    // Run on every tick of the notification timer and by the dashboard's pull-to-refresh.
    std::vector<Loader> notificationRefresh;

    // The number of tickets waiting for the reseller's answer, and how to be
    // told when it changes (`redraw` runs for as long as `context` lives).
    std::function<int()> adminReplyCount;
    std::function<void(QObject *context, std::function<void()> redraw)> watchAdminReplies;

    // Where a clicked desktop notification leads: a tab, and there the matter.
    std::function<ToastDestination(const ToastTarget &target)> toastDestination;
    // Called once on the home screen's start (the desktop notification poller).
    std::function<void()> startPolling;

    // The first-run setup check, run once after `loadAll`: the backend's
    // setup status (may raise), the wizard pushed above `home` with it and
    // completing with its result ("wallet" or nothing), and what is refreshed
    // once the wizard has closed, whatever its result.
    std::function<QCoro::Task<SetupStatus>()> setupStatus;
    std::function<QCoro::Task<std::optional<QString>>(QWidget *home, SetupStatus status)> openSetupWizard;
    std::vector<Loader> afterSetupWizard;

    // The desktop update check, given the home screen as its context.
    std::function<void(QPointer<QObject> context)> checkForUpdate;

    std::chrono::milliseconds updateCheckDelay{2000};
    std::chrono::milliseconds notificationRefreshInterval{15000};

    // The loaders of the running application.
    static HomeLoaders standard();
};

} // namespace quorvane
