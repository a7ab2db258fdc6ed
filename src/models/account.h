#pragma once

#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <optional>

namespace quorvane {

// The `auto_topup` part of the account record, as the backend confirmed it.
// Amounts in cents; absent when not sent as numbers or not as numbers that fit
// a count of cents.
struct AutoTopupSetting
{
    // On only for the literal true.
    bool enabled = false;
    std::optional<qint64> minimumBalanceCents;
    std::optional<qint64> topupAmountCents;

    // A part that is not an object reads as an empty one.
    static AutoTopupSetting fromJson(const nlohmann::json &part);

    friend bool operator==(const AutoTopupSetting &, const AutoTopupSetting &) = default;
};

// The account record (`get_account`), read the way the account page shows it.
// A part (`user`, `security`, ...) that is absent or not an object reads as
// empty, and a value of an unexpected kind as absent. Confirmed changes are
// patched in with the `with…` copies.
class Account final
{
public:
    Account() = default;

    static Account fromJson(const nlohmann::json &data);
    // The record in the form fromJson reads back unchanged (the offline cache's).
    nlohmann::json toJson() const;

    QString name() const { return m_name; }
    QString email() const { return m_email; }
    // On only for the literal true.
    bool twoFactorEnabled() const { return m_twoFactorEnabled; }
    // The count of active sign-ins in its text form; "1" when absent.
    QString activeDevices() const { return m_activeDevices; }
    // "1 device", "3 devices"; a count sent as text always takes the plural.
    QString activeDevicesLabel() const;
    // On unless the literal false.
    bool pushEnabled() const { return m_pushEnabled; }
    const AutoTopupSetting &autoTopup() const { return m_autoTopup; }
    bool autoTopupEnabled() const { return m_autoTopup.enabled; }
    // In cents; absent when not a number or not one that fits a count of cents.
    std::optional<qint64> topupAmountCents() const { return m_autoTopup.topupAmountCents; }
    std::optional<qint64> minimumBalanceCents() const { return m_autoTopup.minimumBalanceCents; }
    // "Add $100.00 when balance drops below $50.00", or "Off".
    QString autoTopupSummary() const;

    Account withTwoFactorEnabled(bool enabled) const;
    Account withPushEnabled(bool enabled) const;
    Account withAutoTopup(AutoTopupSetting autoTopup) const;

    friend bool operator==(const Account &, const Account &) = default;

private:
    QString m_name;
    QString m_email;
    bool m_twoFactorEnabled = false;
    QString m_activeDevices = QStringLiteral("1");
    // The count is the integer 1 (or absent): "device", not "devices".
    bool m_singleDevice = true;
    bool m_pushEnabled = true;
    AutoTopupSetting m_autoTopup;
};

} // namespace quorvane
