#include "models/account.h"

#include "models/json_readers.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace quorvane {

using namespace readers;

namespace {

std::optional<double> number(const nlohmann::json &object, std::string_view key)
{
    const nlohmann::json *value = lookup(object, key);
    if (!value || !value->is_number())
        return std::nullopt;
    return value->get<double>();
}

// Dollars with exactly two decimals, rounded to whole cents first so that no
// amount can show as "-0.00".
QString dollars(double amount)
{
    if (!std::isfinite(amount) || std::fabs(amount) >= 1e15)
        return QString::number(amount, 'f', 2);
    const qint64 cents = std::llround(amount * 100);
    const qint64 whole = cents / 100;
    const qint64 rest = cents % 100;
    return QStringLiteral("%1%2.%3")
        .arg(cents < 0 ? QStringLiteral("-") : QString())
        .arg(qAbs(whole))
        .arg(qAbs(rest), 2, 10, QLatin1Char('0'));
}

} // namespace

namespace {

const nlohmann::json &part(const nlohmann::json &data, std::string_view name)
{
    static const nlohmann::json empty = nlohmann::json::object();
    const nlohmann::json *value = lookup(data, name);
    return value && value->is_object() ? *value : empty;
}

} // namespace

AutoTopupSetting AutoTopupSetting::fromJson(const nlohmann::json &part)
{
    AutoTopupSetting setting;
    if (!part.is_object())
        return setting;
    setting.enabled = isLiteralTrue(lookup(part, "enabled"));
    setting.minimumBalance = number(part, "minimum_balance");
    setting.topupAmount = number(part, "topup_amount");
    return setting;
}

Account Account::fromJson(const nlohmann::json &data)
{
    static const nlohmann::json empty = nlohmann::json::object();
    const nlohmann::json &record = data.is_object() ? data : empty;
    Account account;
    const nlohmann::json &user = part(record, "user");
    account.m_name = plainText(user, "name").value_or(QString());
    account.m_email = plainText(user, "email").value_or(QString());
    const nlohmann::json &security = part(record, "security");
    account.m_twoFactorEnabled = isLiteralTrue(lookup(security, "two_factor_enabled"));
    if (const nlohmann::json *devices = lookup(security, "active_devices")) {
        account.m_activeDevices = textForm(*devices);
        account.m_singleDevice = devices->is_number_integer() && devices->get<std::int64_t>() == 1;
    }
    const nlohmann::json *push = lookup(part(record, "notifications"), "push_enabled");
    account.m_pushEnabled = !(push && push->is_boolean() && !push->get<bool>());
    account.m_autoTopup = AutoTopupSetting::fromJson(part(record, "auto_topup"));
    return account;
}

QString Account::activeDevicesLabel() const
{
    return m_activeDevices + (m_singleDevice ? QStringLiteral(" device") : QStringLiteral(" devices"));
}

QString Account::autoTopupSummary() const
{
    if (!autoTopupEnabled())
        return QStringLiteral("Off");
    const auto amount = topupAmount();
    const auto minimum = minimumBalance();
    return QStringLiteral("Add $%1 when balance drops below $%2")
        .arg(amount ? dollars(*amount) : QStringLiteral("100"), minimum ? dollars(*minimum) : QStringLiteral("50"));
}

Account Account::withTwoFactorEnabled(bool enabled) const
{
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
