/*
 * Wraps one card object from the backend and reads its display fields on demand, each with a
 * fallback for an absent key. A non-object given to the constructor is replaced by an empty
 * object, so every getter then gives its fallback.
 */
#include "models/payment_card.h"

#include "models/json_readers.h"

namespace quorvane {

using namespace readers;

PaymentCard::PaymentCard(nlohmann::json object)
    : m_object(object.is_object() ? std::move(object) : nlohmann::json::object())
{
}

QString PaymentCard::field(std::string_view key, const QString &fallback) const
{
    const nlohmann::json *value = lookup(m_object, key);
    return value ? textForm(*value) : fallback;
}

QString PaymentCard::id() const
{
    return field("id", {});
}

QString PaymentCard::brand() const
{
    return field("brand", {});
}

QString PaymentCard::last4() const
{
    return field("last4", QStringLiteral("****"));
}

QString PaymentCard::expMonth() const
{
    const nlohmann::json *value = lookup(m_object, "exp_month");
    // A month sent as the number 3 becomes "03"; a text longer than two characters is left whole,
    // since rightJustified is not asked to truncate.
    return value ? textForm(*value).rightJustified(2, QLatin1Char('0')) : QStringLiteral("--");
}

QString PaymentCard::expYear() const
{
    const nlohmann::json *value = lookup(m_object, "exp_year");
    if (!value)
        return QStringLiteral("--");
    const QString year = textForm(*value);
    // "2027" gives "27"; a two-digit year such as "27", or any shorter text, passes through
    // unchanged.
    return year.size() >= 4 ? year.mid(2) : year;
}

bool PaymentCard::isDefault() const
{
    const nlohmann::json *value = lookup(m_object, "is_default");
    if (!value)
        return false;
    if (value->is_boolean())
        return value->get<bool>();
    if (value->is_number_integer())
        return value->get<std::int64_t>() == 1;
    if (value->is_number_unsigned())
        return value->get<std::uint64_t>() == 1;
    return value->is_string() && value->get_ref<const std::string &>() == "1";
}

quint32 PaymentCard::brandColor() const
{
    // Lower-cased so "VISA" and "Visa" get the same colour; the 0xFF top byte makes each colour
    // opaque.
    const QString key = brand().toLower();
    if (key == QLatin1String("visa"))
        return 0xFF1A1F71;
    if (key == QLatin1String("mastercard"))
        return 0xFFEB001B;
    if (key == QLatin1String("amex"))
        return 0xFF2E77BC;
    return 0xFF757575;
}

} // namespace quorvane
