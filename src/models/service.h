#pragma once

#include "models/service_status.h"

#include <QDateTime>
#include <QString>

#include <nlohmann/json_fwd.hpp>

namespace quorvane {

// A service one of the reseller's clients holds (a hosting plan, a domain...).
class Service final
{
public:
    Service() = default;
    Service(qint64 id, qint64 clientId, QString serviceType, QString billingCycle, QDateTime nextBillingDate,
            qint64 wholesaleCostCents, ServiceStatus status);

    // Throws ReadError when a text field holds a non-text value.
    static Service fromJson(const nlohmann::json &object);

    qint64 id() const { return m_id; }
    qint64 clientId() const { return m_clientId; }
    QString serviceType() const { return m_serviceType; }
    QString billingCycle() const { return m_billingCycle; }
    QDateTime nextBillingDate() const { return m_nextBillingDate; }
    // Cents; 0 when absent or not a figure that fits a count of cents.
    qint64 wholesaleCostCents() const { return m_wholesaleCostCents; }
    ServiceStatus status() const { return m_status; }

    // The platform's name for the service type; a key the platform does not
    // list is shown with its words capitalised (alpha_beta → Alpha Beta).
    QString serviceTypeName() const { return serviceTypeName(m_serviceType); }
    static QString serviceTypeName(const QString &serviceType);

    bool operator==(const Service &other) const = default;

private:
    qint64 m_id = 0;
    qint64 m_clientId = 0;
    QString m_serviceType;
    QString m_billingCycle = QStringLiteral("Monthly");
    QDateTime m_nextBillingDate;
    qint64 m_wholesaleCostCents = 0;
    ServiceStatus m_status = ServiceStatus::active;
};

} // namespace quorvane
