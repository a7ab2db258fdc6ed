/*
 * Reads the dashboard figures from the backend's answer and round-trips them through the offline
 * cache. fromJson reads both the live answer and the cached form, so toCacheJson writes the keys
 * fromJson tries first, with money as formatCents text that toCents reads back. The reseller name
 * is worked out apart from the figures and handed in.
 */
#include "models/dashboard_data.h"

#include "models/json_readers.h"
#include "models/money.h"
#include "models/record_list.h"

#include <nlohmann/json.hpp>

namespace quorvane {

using namespace readers;

DashboardData::DashboardData(QString resellerName, qint64 balanceCents, qint64 activeClients, qint64 activeServices,
                             qint64 monthSales, qint64 monthRevenueCents, QList<ActivityEvent> recentActivity)
    : m_resellerName(std::move(resellerName))
    , m_balanceCents(balanceCents)
    , m_activeClients(activeClients)
    , m_activeServices(activeServices)
    , m_monthSales(monthSales)
    , m_monthRevenueCents(monthRevenueCents)
    , m_recentActivity(std::move(recentActivity))
{
}

DashboardData DashboardData::fromJson(const nlohmann::json &data, const QString &resellerName)
{
    // Only a non-object is refused outright; absent numeric figures inside an object fall back to
    // 0.
    if (!data.is_object())
        throw ReadError(QStringLiteral("Unexpected response from server: the dashboard is not an object"));
    return DashboardData(resellerName.trimmed(),
                         toCents(lookup(data, "balance")).value_or(0),
                         toInt(lookup(data, "active_clients")),
                         toInt(lookup(data, "active_services")),
                         toInt(lookup(data, {"month_sales", "sales_this_month"})),
                         toCents(lookup(data, {"month_revenue", "revenue_this_month"})).value_or(0),
                         readRecordList<ActivityEvent>(data, {"recent_activity"}, ListPresence::Optional));
}

nlohmann::json DashboardData::toCacheJson() const
{
    // An explicit empty array, so no activity is still written as [] rather than null.
    nlohmann::json activity = nlohmann::json::array();
    for (const ActivityEvent &event : m_recentActivity)
        activity.push_back(event.toJson());
    return nlohmann::json{{"name", m_resellerName.toStdString()},
                          {"balance", money::formatCents(m_balanceCents).toStdString()},
                          {"active_clients", m_activeClients},
                          {"active_services", m_activeServices},
                          {"month_sales", m_monthSales},
                          {"month_revenue", money::formatCents(m_monthRevenueCents).toStdString()},
                          {"recent_activity", std::move(activity)}};
}

std::optional<DashboardData> DashboardData::fromCacheJson(const nlohmann::json &data)
{
    try {
        // The cache stores the name under "name", the first key extractName tries; any
        // std::exception while reading gives nothing.
        return fromJson(data, extractName(data));
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

QString DashboardData::resellerNameFromData(const nlohmann::json &data)
{
    QString name;
    const nlohmann::json *user = lookup(data, "user");
    // A user value that is not an object is passed over; its name may be any JSON kind, printed by
    // textForm, so 42 gives "42".
    if (user && user->is_object()) {
        const nlohmann::json *userName = lookup(*user, "name");
        name = userName ? textForm(*userName).trimmed() : QString();
    }
    // A blank user name also falls through to the top-level keys, whose reader can throw.
    if (name.isEmpty())
        name = extractName(data);
    return name;
}

QString DashboardData::extractName(const nlohmann::json &data)
{
    return text(data, {"name", "reseller_name", "display_name", "user_name", "first_name", "username"}).trimmed();
}

QString DashboardData::resellerNameFromEmail(const std::optional<QString> &email)
{
    if (!email)
        return {};
    // The first "@" ends the local part; "@host" leaves it empty and gives "".
    const qsizetype at = email->indexOf(QLatin1Char('@'));
    if (at < 0)
        return {};
    QString local = email->left(at);
    local.replace(QLatin1Char('.'), QLatin1Char(' '));
    local.replace(QLatin1Char('_'), QLatin1Char(' '));
    return capitalizeWords(local);
}

} // namespace quorvane
