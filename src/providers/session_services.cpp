/*
 * Builds the auth and API services every holder uses from the platform's credential and preference
 * stores, installs the backend's process-wide hooks, and starts the desktop notification poller
 * for the stored account.
 */
#include "providers/session_services.h"

#include "platform/platform_services.h"
#include "platform/preferences_store.h"
#include "providers/registry.h"
#include "services/desktop_notification_service.h"
#include "services/session_storage.h"

#include <stdexcept>

namespace quorvane {

AuthService authServiceFor(const PlatformServices &platform)
{
    // Both stores are required; a missing one throws logic_error rather than building a service
    // without a session.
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
    const PlatformServices &platform = Registry::instance().platform();
    // The account whose last seen notification is remembered: the signed-in
    // e-mail address, as the session keeps it.
    QString account;
    // A missing preference store or a failed read leaves the account empty instead of stopping the
    // poller from starting.
    try {
        if (platform.preferences)
            account = platform.preferences->read(SessionStorage::emailKey()).value_or(QString());
    } catch (const std::exception &) {
        // Polled without memory across restarts.
    }
    DesktopNotificationService::instance().startPolling(apiServiceFor(platform), account);
}

} // namespace quorvane
