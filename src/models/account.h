#pragma once

#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

namespace quorvane {

// The account record (`get_account`), kept as the backend's object so that
// confirmed changes can be patched into it; the accessors read it the way the
// account page shows it. A part (`user`, `security`, ...) that is absent or
// not an object reads as empty, and a value of an unexpected kind as absent.
class Account final
{
public:
    Account() = default;
    explicit Account(nlohmann::json data);

    static Account fromJson(const nlohmann::json &data) { return Account(data); }
    const nlohmann::json &json() const { return m_data; }

    QString name() const;
    QString email() const;
    // On only for the literal true.
    bool twoFactorEnabled() const;
    // The count of active sign-ins in its text form; "1" when absent.
    QString activeDevices() const;
    // "1 device", "3 devices"; a count sent as text always takes the plural.
    QString activeDevicesLabel() const;
    // On unless the literal false.
    bool pushEnabled() const;
    // On only for the literal true.
    bool autoTopupEnabled() const;
    // In cents; absent when not a number or not one that fits a count of cents.
    std::optional<qint64> topupAmountCents() const;
    std::optional<qint64> minimumBalanceCents() const;
    // The `auto_topup` part as received (an empty object when absent).
    nlohmann::json autoTopup() const;
    // "Add $100.00 when balance drops below $50.00", or "Off".
    QString autoTopupSummary() const;

    Account withTwoFactorEnabled(bool enabled) const;
    Account withPushEnabled(bool enabled) const;
    Account withAutoTopup(nlohmann::json autoTopup) const;

    bool operator==(const Account &other) const { return m_data == other.m_data; }

private:
    const nlohmann::json &part(std::string_view name) const;
    Account withPart(const char *partName, const char *key, nlohmann::json value) const;

    nlohmann::json m_data = nlohmann::json::object();
};

} // namespace quorvane
