#pragma once

#include <QDateTime>
#include <QString>

#include <nlohmann/json_fwd.hpp>

namespace quorvane {

// One of the reseller's clients: someone who bought services through the
// reseller's storefront.
class Client final
{
public:
    Client() = default;
    Client(qint64 id, QString name, QString email, qint64 activeServicesCount, QDateTime createdAt);

    // Throws ReadError when a text field holds a non-text value.
    static Client fromJson(const nlohmann::json &object);

    qint64 id() const { return m_id; }
    QString name() const { return m_name; }
    QString email() const { return m_email; }
    qint64 activeServicesCount() const { return m_activeServicesCount; }
    QDateTime createdAt() const { return m_createdAt; }

    bool operator==(const Client &other) const = default;

private:
    qint64 m_id = 0;
    QString m_name;
    QString m_email;
    qint64 m_activeServicesCount = 0;
    QDateTime m_createdAt;
};

} // namespace quorvane
