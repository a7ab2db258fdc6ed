#include "screens/home/home_loaders.h"

#include "providers/dashboard_provider.h"
#include "providers/notifications_provider.h"
#include "providers/registry.h"
#include "providers/store_settings_provider.h"
#include "providers/wallet_provider.h"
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
        [] { return Registry::instance().read(walletProvider).load(); },
    };
    loaders.notificationRefresh = {
        [] { return Registry::instance().read(notificationsProvider).refresh(); },
    };
    loaders.adminReplyCount = [] { return 0; };
    loaders.watchAdminReplies = [](QObject *, std::function<void()>) {};
    loaders.tabForNotificationType = [](const QString &typeKey) {
        return NotificationService::getTabForNotificationType(typeKey);
    };
    loaders.startPolling = [] { DesktopNotificationService::instance().startPolling(); };
    loaders.checkForUpdate = [](QPointer<QObject> context) {
        const PlatformServices &platform = Registry::instance().platform();
        AutoUpdateService(platform.appInfo, platform.urlOpener, &askToUpdate).checkForUpdate(std::move(context));
    };
    return loaders;
}

} // namespace quorvane
