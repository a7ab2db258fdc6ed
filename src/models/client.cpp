#include "models/client.h"

#include "models/json_readers.h"

namespace quorvane {

using namespace readers;

Client::Client(qint64 id, QString name, QString email, qint64 activeServicesCount, QDateTime createdAt)
    : m_id(id)
    , m_name(std::move(name))
    , m_email(std::move(email))
    , m_activeServicesCount(activeServicesCount)
    , m_createdAt(std::move(createdAt))
{
}

Client Client::fromJson(const nlohmann::json &object)
{
    return Client(toInt(lookup(object, {"id", "client_id", "user_id"})),
                  text(object, {"name", "display_name", "client_name"}),
                  text(object, {"email", "user_email"}),
                  toInt(lookup(object, {"active_services_count", "active_services", "services_count"})),
                  parseDateLocal(lookup(object, {"created_at", "registered", "date_created"})));
}

} // namespace quorvane
