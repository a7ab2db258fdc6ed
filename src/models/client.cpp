/*
 * Packs a client's name and e-mail into one UTF-8 byte block plus the name's byte length, and
 * splits the block again whenever either text is asked for. The public constructor and fromJson
 * both go through joined and the private constructor, so every Client has this layout.
 */
#include "models/client.h"

#include "models/json_readers.h"

#include <nlohmann/json.hpp>

namespace quorvane {

using namespace readers;

namespace {

// No separator: only the name's byte length, kept by the caller, tells the parts apart.
QByteArray joined(QByteArrayView name, QByteArrayView email)
{
    QByteArray text;
    text.reserve(name.size() + email.size());
    text.append(name);
    text.append(email);
    return text;
}

// An absent field (nullptr) becomes an empty view, giving a name length of 0.
QByteArrayView view(const std::string *text)
{
    return text ? QByteArrayView(text->data(), qsizetype(text->size())) : QByteArrayView();
}

} // namespace

Client::Client(qint64 id, QByteArray text, qsizetype nameBytes, qint64 activeServicesCount, QDateTime createdAt)
    : m_id(id)
    , m_activeServicesCount(activeServicesCount)
    , m_createdAt(std::move(createdAt))
    , m_text(std::move(text))
    , m_nameBytes(nameBytes)
{
}

Client::Client(qint64 id, const QString &name, const QString &email, qint64 activeServicesCount, QDateTime createdAt)
{
    const QByteArray nameText = name.toUtf8();
    *this = Client(id, joined(nameText, email.toUtf8()), nameText.size(), activeServicesCount, std::move(createdAt));
}

QString Client::name() const
{
    return QString::fromUtf8(m_text.constData(), m_nameBytes);
}

QString Client::email() const
{
    return QString::fromUtf8(m_text.constData() + m_nameBytes, m_text.size() - m_nameBytes);
}

Client Client::fromJson(const nlohmann::json &object)
{
    // Either read throws ReadError on a non-text value before anything is built.
    const QByteArrayView name = view(optionalUtf8(object, {"name", "display_name", "client_name"}));
    const QByteArrayView email = view(optionalUtf8(object, {"email", "user_email"}));
    return Client(toInt(lookup(object, {"id", "client_id", "user_id"})), joined(name, email), name.size(),
                  toInt(lookup(object, {"active_services_count", "active_services", "services_count"})),
                  parseDateLocal(lookup(object, {"created_at", "registered", "date_created"})));
}

nlohmann::json Client::toJson() const
{
    // The date is written in UTC with a Z, which parseDateLocal reads back as zoned.
    return nlohmann::json{{"id", m_id},
                          {"name", std::string(m_text.constData(), std::size_t(m_nameBytes))},
                          {"email", std::string(m_text.constData() + m_nameBytes, std::size_t(m_text.size() - m_nameBytes))},
                          {"active_services_count", m_activeServicesCount},
                          {"created_at", m_createdAt.toUTC().toString(Qt::ISODateWithMs).toStdString()}};
}

} // namespace quorvane
