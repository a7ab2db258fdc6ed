#pragma once

#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <optional>

namespace quorvane {

enum class NotificationType {
    storefrontSale,
    newClient,
    serviceActivated,
    paymentFailed,
    lowBalance,
    renewal,
    announcement,
};

// The type key carried as the payload of desktop notifications and used to
// route their clicks to tabs ("storefront_sale", "new_client", ...).
QString notificationTypeKey(NotificationType type);
// The type whose key is exactly `key`, if any.
std::optional<NotificationType> notificationTypeFromKey(const QString &key);

// Reads the backend's free-form type text; the first matching rule wins, so
// "sale_failed" is a sale. nullptr (absent) and unknown texts give announcement.
NotificationType parseType(const nlohmann::json *value);

} // namespace quorvane
