/*
 * Maps notification types to and from their payload keys through one shared table, and sorts the
 * backend's loose type text into a type by substring rules.
 */
#include "models/notification_type.h"

#include "models/json_readers.h"

#include <array>

namespace quorvane {

namespace {

// Both directions read this one table, so a key written by notificationTypeKey is always read back
// by notificationTypeFromKey; a type with no row here gets the key "announcement" below.
constexpr std::array<std::pair<NotificationType, const char16_t *>, 7> typeKeys{{
    {NotificationType::storefrontSale, u"storefront_sale"},
    {NotificationType::newClient, u"new_client"},
    {NotificationType::serviceActivated, u"service_activated"},
    {NotificationType::paymentFailed, u"payment_failed"},
    {NotificationType::lowBalance, u"low_balance"},
    {NotificationType::renewal, u"renewal"},
    {NotificationType::announcement, u"announcement"},
}};

} // namespace

QString notificationTypeKey(NotificationType type)
{
    for (const auto &[value, key] : typeKeys) {
        if (value == type)
            return QString::fromUtf16(key);
    }
    // Reached only for a type with no row in the table; each of the seven enumerators has one.
    return QStringLiteral("announcement");
}

std::optional<NotificationType> notificationTypeFromKey(const QString &key)
{
    for (const auto &[value, name] : typeKeys) {
        if (key == QStringView(name))
            return value;
    }
    return std::nullopt;
}

NotificationType parseType(const nlohmann::json *value)
{
    if (!value)
        return NotificationType::announcement;
    // Lower-casing and turning "-" into "_" lets "Payment-Failed" match the same tests as
    // "payment_failed".
    QString key = readers::textForm(*value).toLower();
    key.replace(QLatin1Char('-'), QLatin1Char('_'));
    if (key.contains(QLatin1String("sale")))
        return NotificationType::storefrontSale;
    if (key.contains(QLatin1String("new_client")) || key == QLatin1String("client_signup"))
        return NotificationType::newClient;
    if (key.contains(QLatin1String("activated")))
        return NotificationType::serviceActivated;
    if (key.contains(QLatin1String("failed")))
        return NotificationType::paymentFailed;
    if (key.contains(QLatin1String("balance")))
        return NotificationType::lowBalance;
    if (key.contains(QLatin1String("renewal")) || key == QLatin1String("renew"))
        return NotificationType::renewal;
    return NotificationType::announcement;
}

} // namespace quorvane
