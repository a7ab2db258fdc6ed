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

} // namespace quorvane
