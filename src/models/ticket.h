#pragma once

#include "models/ticket_status.h"

#include <QDateTime>
#include <QString>

#include <nlohmann/json_fwd.hpp>

namespace quorvane {

// A support conversation between the reseller and the platform's staff.
class Ticket final
{
public:
    Ticket() = default;
    Ticket(qint64 id, QString subject, TicketStatus status, QDateTime createdAt, QDateTime updatedAt);

    // Throws ReadError when a text field holds a non-text value.
    static Ticket fromJson(const nlohmann::json &object);
    // The ticket in the form fromJson reads back unchanged (the offline cache's).
    nlohmann::json toJson() const;

    qint64 id() const { return m_id; }
    QString subject() const { return m_subject; }
    TicketStatus status() const { return m_status; }
    QDateTime createdAt() const { return m_createdAt; }
    // The ticket's last activity, shown in the list.
    QDateTime updatedAt() const { return m_updatedAt; }

    bool operator==(const Ticket &other) const = default;

private:
    qint64 m_id = 0;
    QString m_subject;
    TicketStatus m_status = TicketStatus::open;
    QDateTime m_createdAt;
    QDateTime m_updatedAt;
};

} // namespace quorvane
