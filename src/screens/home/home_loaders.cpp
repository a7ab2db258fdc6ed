#include "screens/home/home_loaders.h"

#include "providers/dashboard_provider.h"
#include "providers/notifications_provider.h"
#include "providers/provider_watch.h"
#include "providers/registry.h"
#include "providers/session_services.h"
#include "providers/store_settings_provider.h"
#include "providers/tickets_provider.h"
#include "screens/home/update_prompt.h"
#include "services/auto_update_service.h"
#include "services/desktop_notification_service.h"
#include "services/notification_service.h"

namespace quorvane {

HomeLoaders HomeLoaders::standard()
{
    HomeLoaders loaders;
    loaders.loadAll = {
        [] { return Registry::instance().read(dashboardProvider).load(); },
        [] { return Registry::instance().read(storeSettingsProvider).load(); },
        [] { return Registry::instance().read(notificationsProvider).load(); },
        [] { return Registry::instance().read(ticketsProvider).load(); },
    };
    loaders.notificationRefresh = {
        [] { return Registry::instance().read(notificationsProvider).refresh(); },
    };
    loaders.adminReplyCount = [] { return Registry::instance().read(ticketsProvider).state().adminReplyCount(); };
    loaders.watchAdminReplies = [](QObject *context, std::function<void()> redraw) {
        watch(ticketsProvider, context, std::move(redraw));
    };
    loaders.tabForNotificationType = [](const QString &typeKey) {
        return NotificationService::getTabForNotificationType(typeKey);
    };
    loaders.startPolling = [] {
        DesktopNotificationService::instance().startPolling(apiServiceFor(Registry::instance().platform()));
    };
    loaders.checkForUpdate = [](QPointer<QObject> context) {
        const PlatformServices &platform = Registry::instance().platform();
        AutoUpdateService(platform.appInfo, platform.urlOpener, &askToUpdate).checkForUpdate(std::move(context));
    };
    return loaders;
}

} // namespace quorvane
