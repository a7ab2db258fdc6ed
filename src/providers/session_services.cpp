#include "providers/session_services.h"

#include "platform/platform_services.h"
#include "providers/registry.h"
#include "services/desktop_notification_service.h"
#include "services/session_storage.h"

#include <stdexcept>

namespace quorvane {

AuthService authServiceFor(const PlatformServices &platform)
{
    if (!platform.credentials || !platform.preferences)
        throw std::logic_error("The session stores are not set up");
    return AuthService(SessionStorage(*platform.credentials, *platform.preferences));
}

ApiService apiServiceFor(const PlatformServices &platform)
{
    return ApiService(authServiceFor(platform));
}

void setSessionHooks(std::function<void()> onSessionExpired, std::function<void(const QString &)> onMinAppVersion)
{
    ApiService::setOnSessionExpired(std::move(onSessionExpired));
    ApiService::setOnMinAppVersion(std::move(onMinAppVersion));
}

void startDesktopNotificationPolling()
{
    DesktopNotificationService::instance().startPolling(apiServiceFor(Registry::instance().platform()));
}

} // namespace quorvane
