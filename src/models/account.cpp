/*
 * Reads the account record into Account, writes it back in the same shape for caching, and builds
 * the strings the account page shows. fromJson puts up with missing or wrongly typed parts by
 * reading them against a shared empty object, so every lookup below runs on an object. toJson
 * writes money back as dollar numbers and writes the device count in a form that restores
 * m_singleDevice. Each with… method copies the whole record and changes one field, leaving the
 * original as it was.
 */
#include "models/account.h"

#include "models/json_readers.h"
#include "models/money.h"

#include <nlohmann/json.hpp>

namespace quorvane {

using namespace readers;

namespace {

// A number of dollars as cents; text and figures that do not fit a count of
// cents read as absent.
std::optional<qint64> cents(const nlohmann::json &object, std::string_view key)
{
    const nlohmann::json *value = lookup(object, key);
    if (!value || !value->is_number())
        return std::nullopt;
    return toCents(value);
}

const nlohmann::json &part(const nlohmann::json &data, std::string_view name)
{
    // The empty object is static, so the returned reference stays valid after the call when the
    // part is missing or not an object.
    static const nlohmann::json empty = nlohmann::json::object();
    const nlohmann::json *value = lookup(data, name);
    return value && value->is_object() ? *value : empty;
}

} // namespace

AutoTopupSetting AutoTopupSetting::fromJson(const nlohmann::json &part)
{
    AutoTopupSetting setting;
    // A non-object gives all defaults: off, with both amounts absent.
    if (!part.is_object())
        return setting;
    setting.enabled = isLiteralTrue(lookup(part, "enabled"));
    setting.minimumBalanceCents = cents(part, "minimum_balance");
    setting.topupAmountCents = cents(part, "topup_amount");
    return setting;
}

Account Account::fromJson(const nlohmann::json &data)
{
    static const nlohmann::json empty = nlohmann::json::object();
    // A non-object record is read as empty, so every part() below falls back to the empty object.
    const nlohmann::json &record = data.is_object() ? data : empty;
    Account account;
    const nlohmann::json &user = part(record, "user");
    account.m_name = plainText(user, "name").value_or(QString());
    account.m_email = plainText(user, "email").value_or(QString());
    const nlohmann::json &security = part(record, "security");
    account.m_twoFactorEnabled = isLiteralTrue(lookup(security, "two_factor_enabled"));
    // When absent, the defaults "1" and singular stay. Only the JSON integer 1 counts as singular,
    // so the text "1" and the float 1.0 take the plural.
    if (const nlohmann::json *devices = lookup(security, "active_devices")) {
        account.m_activeDevices = textForm(*devices);
        account.m_singleDevice = devices->is_number_integer() && devices->get<std::int64_t>() == 1;
    }
    const nlohmann::json *push = lookup(part(record, "notifications"), "push_enabled");
    // Push stays on unless the value is the boolean false; absent, null, 0 or "false" all read as
    // on.
    account.m_pushEnabled = !(push && push->is_boolean() && !push->get<bool>());
    account.m_autoTopup = AutoTopupSetting::fromJson(part(record, "auto_topup"));
    return account;
}

nlohmann::json Account::toJson() const
{
    // fromJson reads amounts from numbers of dollars only.
    const auto dollars = [](const std::optional<qint64> &cents) {
        // A missing amount is written as null, which cents() reads back as absent.
        if (!cents)
            return nlohmann::json();
        // Whole dollars are written as integers (5000 cents → 50) and others as floating dollars
        // (1234 → 12.34).
        if (*cents % 100 == 0)
            return nlohmann::json(*cents / 100);
        return nlohmann::json(double(*cents) / 100.0);
    };
    // The single-device count is the integer 1; any other is kept as text, as
    // it is shown (and labelled in the plural).
    const nlohmann::json devices = m_singleDevice ? nlohmann::json(1) : nlohmann::json(m_activeDevices.toStdString());
    return nlohmann::json{{"user", {{"name", m_name.toStdString()}, {"email", m_email.toStdString()}}},
                          {"security", {{"two_factor_enabled", m_twoFactorEnabled}, {"active_devices", devices}}},
                          {"notifications", {{"push_enabled", m_pushEnabled}}},
                          {"auto_topup",
                           {{"enabled", m_autoTopup.enabled},
                            {"minimum_balance", dollars(m_autoTopup.minimumBalanceCents)},
                            {"topup_amount", dollars(m_autoTopup.topupAmountCents)}}}};
}

QString Account::activeDevicesLabel() const
{
    // "3" gives "3 devices"; text "1" with m_singleDevice false gives "1 devices".
    return m_activeDevices + (m_singleDevice ? QStringLiteral(" device") : QStringLiteral(" devices"));
}

QString Account::autoTopupSummary() const
{
    if (!autoTopupEnabled())
        return QStringLiteral("Off");
    const auto amount = topupAmountCents();
    const auto minimum = minimumBalanceCents();
    // An unset amount shows the fallback figure without cents: with no minimum, the sentence ends
    // "below $50".
    return QStringLiteral("Add $%1 when balance drops below $%2")
        .arg(amount ? money::formatCents(*amount) : QStringLiteral("100"),
             minimum ? money::formatCents(*minimum) : QStringLiteral("50"));
}

Account Account::withTwoFactorEnabled(bool enabled) const
{
    // Copy-and-change: the record this is called on keeps its old value.
    Account next = *this;
    next.m_twoFactorEnabled = enabled;
    return next;
}

Account Account::withPushEnabled(bool enabled) const
{
    Account next = *this;
    next.m_pushEnabled = enabled;
    return next;
}

Account Account::withAutoTopup(AutoTopupSetting autoTopup) const
{
    Account next = *this;
    next.m_autoTopup = autoTopup;
    return next;
}

} // namespace quorvane
