#pragma once

#include <QDateTime>
#include <QString>

#include <nlohmann/json_fwd.hpp>

namespace quorvane {

// One message of a support conversation.
class TicketMessage final
{
public:
    TicketMessage() = default;
    TicketMessage(qint64 id, qint64 ticketId, QString message, bool isAdmin, QDateTime createdAt);

    // Throws ReadError when a text field holds a non-text value.
    static TicketMessage fromJson(const nlohmann::json &object);

    qint64 id() const { return m_id; }
    qint64 ticketId() const { return m_ticketId; }
    QString message() const { return m_message; }
    // Written by the platform's staff rather than by the reseller.
    bool isAdmin() const { return m_isAdmin; }
    QDateTime createdAt() const { return m_createdAt; }

    bool operator==(const TicketMessage &other) const = default;

private:
    qint64 m_id = 0;
    qint64 m_ticketId = 0;
    QString m_message;
    bool m_isAdmin = false;
    QDateTime m_createdAt;
};

} // namespace quorvane
