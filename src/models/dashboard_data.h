#pragma once

#include "models/activity_event.h"

#include <QList>
#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <optional>

namespace quorvane {

// The dashboard's figures, read from the `dashboard` answer.
class DashboardData final
{
public:
    DashboardData() = default;
    DashboardData(QString resellerName, qint64 balanceCents, qint64 activeClients, qint64 activeServices,
                  qint64 monthSales, qint64 monthRevenueCents, QList<ActivityEvent> recentActivity);

    // Reads the figures; the reseller name is worked out by the caller (it
    // may need the stored session, see resellerNameFromData/-FromEmail) and
    // passed in. Throws ReadError on a non-text name or a malformed activity
    // list.
    static DashboardData fromJson(const nlohmann::json &data, const QString &resellerName);

    // The figures in the answer's own form, which fromCacheJson (fromJson)
    // reads back unchanged: what the offline cache keeps.
    nlohmann::json toCacheJson() const;
    // Nothing when the kept form is not readable.
    static std::optional<DashboardData> fromCacheJson(const nlohmann::json &data);

    // The name the answer itself gives: `user.name` in its text form, else the
    // first of the top-level name keys (which must be text); trimmed, "" when
    // none. Throws ReadError.
    static QString resellerNameFromData(const nlohmann::json &data);
    // The top-level name keys alone (name, reseller_name, display_name, ...).
    static QString extractName(const nlohmann::json &data);
    // A display name made from a stored e-mail's local part: jane.doe → Jane
    // Doe, mary_ANN → Mary ANN; "" without an "@".
    static QString resellerNameFromEmail(const std::optional<QString> &email);

    QString resellerName() const { return m_resellerName; }
    // Money in cents; 0 when absent or not a figure that fits a count of cents.
    qint64 balanceCents() const { return m_balanceCents; }
    qint64 activeClients() const { return m_activeClients; }
    qint64 activeServices() const { return m_activeServices; }
    qint64 monthSales() const { return m_monthSales; }
    qint64 monthRevenueCents() const { return m_monthRevenueCents; }
    QList<ActivityEvent> recentActivity() const { return m_recentActivity; }

    bool operator==(const DashboardData &other) const = default;

private:
    QString m_resellerName;
    qint64 m_balanceCents = 0;
    qint64 m_activeClients = 0;
    qint64 m_activeServices = 0;
    qint64 m_monthSales = 0;
    qint64 m_monthRevenueCents = 0;
    QList<ActivityEvent> m_recentActivity;
};

} // namespace quorvane
