#pragma once

#include "models/service.h"

#include <QColor>
#include <QString>

#include "components/card.h"

namespace quorvane {

// How a service status is shown: the badge's label, colour and whether it pulses.
struct ServiceBadgeLook
{
    QString label;
    QColor color;
    bool pulse = false;
};

// One service of the client detail screen: its display name and status badge
// on the first row; "Billing", "Next Billing" and "Wholesale" on the second.
class ServiceCard final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ServiceCard)

public:
    explicit ServiceCard(const Service &service, QWidget *parent = nullptr);

    static ServiceBadgeLook badgeLook(ServiceStatus status);
    // "$" and the amount with exactly two decimals, rounded to the cent
    // ($7.00, $12.50, never $-0.00).
    static QString wholesaleText(qint64 cents);
};

} // namespace quorvane
