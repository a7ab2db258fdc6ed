#pragma once

#include "services/api_service.h"
#include "services/auth_service.h"

#include <QString>

#include <functional>

namespace quorvane {

struct PlatformServices;

// Each state holder builds its own services over the platform's stores; they
// hold no copy of the session, so every one of them sees the same stored token.
AuthService authServiceFor(const PlatformServices &platform);
ApiService apiServiceFor(const PlatformServices &platform);

// The process-wide hooks of every backend answer, which the home screen sets:
// a session the backend says has expired, and a minimum app version it
// reports. A later call replaces the earlier hooks.
void setSessionHooks(std::function<void()> onSessionExpired, std::function<void(const QString &)> onMinAppVersion);

// Starts (or restarts) the desktop notification poller over the running
// application's session.
void startDesktopNotificationPolling();

// The registry names of the holders that sign-out discards, in the order it
// discards them. The providers use these names, so the two cannot drift apart.
namespace providerNames {
inline constexpr const char *dashboard = "dashboard";
inline constexpr const char *clients = "clients";
inline constexpr const char *clientDetail = "clientDetail";
inline constexpr const char *tickets = "tickets";
inline constexpr const char *ticketMessages = "ticketMessages";
inline constexpr const char *wallet = "wallet";
inline constexpr const char *storeSettings = "storeSettings";
inline constexpr const char *notifications = "notifications";
inline constexpr const char *offline = "offline";
inline constexpr const char *palette = "palette";
} // namespace providerNames

inline constexpr const char *signedInProviderNames[] = {
    providerNames::dashboard, providerNames::clients,        providerNames::clientDetail,
    providerNames::tickets,   providerNames::ticketMessages, providerNames::wallet,
    providerNames::storeSettings, providerNames::notifications,  providerNames::offline,
    providerNames::palette,
};

} // namespace quorvane
