/*
 * Turns a clicked desktop notification into a place on the home screen. destinationFor takes the
 * tab from getTabForNotificationType, then picks the spot inside it by the same type keys, so the
 * two key lists must stay in step.
 */
#include "services/notification_service.h"

namespace quorvane {

std::optional<int> NotificationService::getTabForNotificationType(const std::optional<QString> &typeKey)
{
    if (!typeKey)
        return std::nullopt;
    const QString &key = *typeKey;
    if (key == u"storefront_sale" || key == u"new_client")
        return 1; // Clients
    if (key == u"payment_failed" || key == u"low_balance" || key == u"renewal")
        return 3; // Wallet
    if (key == u"announcement")
        return 0; // Dashboard
    return std::nullopt;
}

ToastDestination NotificationService::destinationFor(const ToastTarget &target)
{
    ToastDestination destination;
    // A sheet target gets no tab, so the current tab stays and only the sheet opens.
    if (target.sheet) {
        destination.spot = ToastSpot::sheet;
        return destination;
    }
    const QString &key = target.typeKey;
    // service_activated has no tab, so it leaves the tab as is and lands in the sheet; "renewal"
    // gets tab 3 with no spot.
    destination.tab = getTabForNotificationType(key);
    if (key == u"payment_failed" || key == u"low_balance") {
        destination.spot = ToastSpot::walletAmount;
    } else if (key == u"storefront_sale" || key == u"new_client") {
        destination.spot = ToastSpot::clientsSearch;
    } else if (key == u"service_activated" || (key == u"announcement" && target.notificationId)) {
        // The test toast is an announcement without a notification: the Dashboard alone.
        destination.spot = ToastSpot::sheet;
        // Empty when the target carries no id, so the sheet opens without a highlighted row.
        destination.highlight = target.notificationId;
    }
    return destination;
}

} // namespace quorvane
