#pragma once

#include "services/toast_target.h"

#include <QString>

#include <optional>

namespace quorvane {

// Where the user is taken within the home screen once a clicked desktop
// notification has brought the window up.
enum class ToastSpot {
    // The tab alone.
    none,
    // The wallet tab's top-up amount, focused.
    walletAmount,
    // The clients tab with its search cleared.
    clientsSearch,
    // The notification sheet, open at the notification (when there is one).
    sheet,
};

struct ToastDestination
{
    // The home tab to select; nothing leaves the tab as it is.
    std::optional<int> tab;
    ToastSpot spot = ToastSpot::none;
    // The sheet's row to show and highlight.
    std::optional<qint64> highlight;

    friend bool operator==(const ToastDestination &, const ToastDestination &) = default;
};

// Where a click on a desktop notification leads.
class NotificationService final
{
public:
    NotificationService() = delete;

    // The home tab index for a type key (compared exactly), or nothing when
    // the type has no tab of its own (service_activated, unknown keys, none).
    static std::optional<int> getTabForNotificationType(const std::optional<QString> &typeKey);

    // The tab of the type, and there the matter: a failed payment or a low
    // balance at the top-up amount, a sale or a new client at the whole client
    // list, an announcement (and a type without a tab, service_activated) in
    // the sheet at its notification. A condensed toast leads to the sheet.
    static ToastDestination destinationFor(const ToastTarget &target);
};

} // namespace quorvane
