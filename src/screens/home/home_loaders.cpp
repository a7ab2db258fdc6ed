/*
 * Fills the home screen's loaders for the running application. Each lambda reads its holder from
 * the registry only when called, so the struct holds no holder itself. Opening the setup wizard
 * pushes it onto the home screen's navigator and returns the wizard's result task. With no
 * navigator, that task completes at once with no result. Each update check builds a new
 * AutoUpdateService from the registry's platform services.
 */
#include "screens/home/home_loaders.h"

#include "providers/clients_provider.h"
#include "providers/dashboard_provider.h"
#include "providers/notifications_provider.h"
#include "providers/provider_watch.h"
#include "providers/registry.h"
#include "providers/session_services.h"
#include "providers/setup_wizard_provider.h"
#include "providers/store_settings_provider.h"
#include "providers/tickets_provider.h"
#include "navigation/navigator.h"
#include "providers/wallet_provider.h"
#include "screens/home/update_prompt.h"
#include "screens/setup_wizard/setup_wizard_screen.h"
#include "services/auto_update_service.h"
#include "services/desktop_notification_service.h"
#include "services/notification_service.h"

namespace quorvane {

namespace {

// Lets the wizard opener return a task when nothing is pushed. A missing result still lets
// HomeScreen::checkSetupWizard run the after-wizard refreshes.
QCoro::Task<std::optional<QString>> noWizard()
{
    co_return std::nullopt;
}

// Pushes the wizard above the home screen; the task completes when it closes.
QCoro::Task<std::optional<QString>> openSetupWizardAbove(QWidget *home, SetupStatus status)
{
    Navigator *navigator = Navigator::of(home);
    if (!navigator)
        return noWizard();
    auto *wizard = new SetupWizardScreen(std::move(status), Registry::instance().platform());
    navigator->push(wizard);
    // The task completes with the wizard's result. HomeScreen::checkSetupWizard selects the wallet
    // tab only when that result is "wallet".
    return wizard->result().wait();
}

} // namespace

HomeLoaders HomeLoaders::standard()
{
    HomeLoaders loaders;
    // Order matters: HomeScreen::loadInTurn awaits the first entry (the dashboard) alone, then
    // starts the other five without waiting.
    loaders.loadAll = {
        [] { return Registry::instance().read(dashboardProvider).load(); },
        [] { return Registry::instance().read(clientsProvider).load(); },
        [] { return Registry::instance().read(storeSettingsProvider).load(); },
        [] { return Registry::instance().read(notificationsProvider).load(); },
        [] { return Registry::instance().read(ticketsProvider).load(); },
        [] { return Registry::instance().read(walletProvider).load(); },
    };
    loaders.notificationRefresh = {
        [] { return Registry::instance().read(notificationsProvider).refresh(); },
    };
    loaders.adminReplyCount = [] { return Registry::instance().read(ticketsProvider).state().adminReplyCount(); };
    loaders.watchAdminReplies = [](QObject *context, std::function<void()> redraw) {
        watch(ticketsProvider, context, std::move(redraw));
    };
    loaders.toastDestination = &NotificationService::destinationFor;
    loaders.startPolling = [] { startDesktopNotificationPolling(); };
    loaders.setupStatus = [] { return SetupWizardNotifier::readSetupStatus(); };
    loaders.openSetupWizard = &openSetupWizardAbove;
    // Run once the wizard has closed, so the dashboard and store settings show what it changed.
    loaders.afterSetupWizard = {
        [] { return Registry::instance().read(dashboardProvider).refresh(); },
        [] { return Registry::instance().read(storeSettingsProvider).refresh(); },
    };
    loaders.checkForUpdate = [](QPointer<QObject> context) {
        const PlatformServices &platform = Registry::instance().platform();
        // The service is built on each call and gets askToUpdate as the prompt to show.
        AutoUpdateService(platform.appInfo, platform.urlOpener, &askToUpdate).checkForUpdate(std::move(context));
    };
    return loaders;
}

} // namespace quorvane
