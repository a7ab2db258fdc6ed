#pragma once

#include <QByteArray>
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
    Client(qint64 id, const QString &name, const QString &email, qint64 activeServicesCount, QDateTime createdAt);

    // Throws ReadError when a text field holds a non-text value.
    static Client fromJson(const nlohmann::json &object);
    // The client in the form fromJson reads back unchanged (the offline cache's).
    nlohmann::json toJson() const;

    qint64 id() const { return m_id; }
    QString name() const;
    QString email() const;
    qint64 activeServicesCount() const { return m_activeServicesCount; }
    QDateTime createdAt() const { return m_createdAt; }

    bool operator==(const Client &other) const = default;

private:
    Client(qint64 id, QByteArray text, qsizetype nameBytes, qint64 activeServicesCount, QDateTime createdAt);

    qint64 m_id = 0;
    qint64 m_activeServicesCount = 0;
    QDateTime m_createdAt;
    // The name and then the e-mail, as the backend sends them (UTF-8), in one
    // block: a list of ten thousand clients holds one small allocation per
    // client instead of two twice the size. The texts are made when asked for,
    // which is for the few rows on screen.
    QByteArray m_text;
    qsizetype m_nameBytes = 0;
};

} // namespace quorvane
