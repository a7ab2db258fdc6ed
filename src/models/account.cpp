#include "models/account.h"

#include "models/json_readers.h"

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

Account::Account(nlohmann::json data)
    : m_data(data.is_object() ? std::move(data) : nlohmann::json::object())
{
}

const nlohmann::json &Account::part(std::string_view name) const
{
    static const nlohmann::json empty = nlohmann::json::object();
    const nlohmann::json *value = lookup(m_data, name);
    return value && value->is_object() ? *value : empty;
}

QString Account::name() const
{
    return plainText(part("user"), "name").value_or(QString());
}

QString Account::email() const
{
    return plainText(part("user"), "email").value_or(QString());
}

bool Account::twoFactorEnabled() const
{
    return isLiteralTrue(lookup(part("security"), "two_factor_enabled"));
}

QString Account::activeDevices() const
{
    const nlohmann::json *value = lookup(part("security"), "active_devices");
    return value ? textForm(*value) : QStringLiteral("1");
}

QString Account::activeDevicesLabel() const
{
    const nlohmann::json *value = lookup(part("security"), "active_devices");
    const bool single = !value || (value->is_number_integer() && value->get<std::int64_t>() == 1);
    return activeDevices() + (single ? QStringLiteral(" device") : QStringLiteral(" devices"));
}

bool Account::pushEnabled() const
{
    const nlohmann::json *value = lookup(part("notifications"), "push_enabled");
    return !(value && value->is_boolean() && !value->get<bool>());
}

bool Account::autoTopupEnabled() const
{
    return isLiteralTrue(lookup(part("auto_topup"), "enabled"));
}

std::optional<double> Account::topupAmount() const
{
    return number(part("auto_topup"), "topup_amount");
}

std::optional<double> Account::minimumBalance() const
{
    return number(part("auto_topup"), "minimum_balance");
}

nlohmann::json Account::autoTopup() const
{
    return part("auto_topup");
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

Account Account::withPart(const char *partName, const char *key, nlohmann::json value) const
{
    nlohmann::json data = m_data;
    nlohmann::json section = part(partName);
    section[key] = std::move(value);
    data[partName] = std::move(section);
    return Account(std::move(data));
}

Account Account::withTwoFactorEnabled(bool enabled) const
{
    return withPart("security", "two_factor_enabled", enabled);
}

Account Account::withPushEnabled(bool enabled) const
{
    return withPart("notifications", "push_enabled", enabled);
}

Account Account::withAutoTopup(nlohmann::json autoTopup) const
{
    nlohmann::json data = m_data;
    data["auto_topup"] = autoTopup.is_object() ? std::move(autoTopup) : nlohmann::json::object();
    return Account(std::move(data));
}

} // namespace quorvane
