#pragma once

#include <QString>

#include <nlohmann/json.hpp>

namespace quorvane {

// A saved payment card, read from the backend's card object the way the
// wallet's card list shows it. The object is kept as received.
class PaymentCard final
{
public:
    PaymentCard() = default;
    explicit PaymentCard(nlohmann::json object);

    static PaymentCard fromJson(const nlohmann::json &object) { return PaymentCard(object); }
    const nlohmann::json &json() const { return m_object; }

    // The `id` in its text form, sent as `payment_method_id`; "" when absent.
    QString id() const;
    QString brand() const;
    // "****" when absent.
    QString last4() const;
    // Two characters, "0"-padded (3 → "03"); "--" when absent.
    QString expMonth() const;
    // The last two digits of a four-digit year (2027 → "27"); "--" when absent.
    QString expYear() const;
    // The literal true, the integer 1 or the text "1".
    bool isDefault() const;
    // 0xAARRGGBB of the card network's colour; grey for unknown brands.
    quint32 brandColor() const;

    bool operator==(const PaymentCard &other) const { return m_object == other.m_object; }

private:
    QString field(std::string_view key, const QString &fallback) const;

    nlohmann::json m_object = nlohmann::json::object();
};

} // namespace quorvane
