/*
 * Records each handled request as one JSON object. The object is appended as a line to the log
 * file when one opened, and it is kept in a rolling in-memory list that recent returns oldest
 * first.
 */
#include "sandbox/server/request_log.h"

#include "sandbox/server/http_types.h"

#include <QDateTime>

namespace quorvane::sandbox {

namespace {

bool isSecret(const std::string &name)
{
    // Any name containing "password" is masked, as are the listed exact names.
    return name.find("password") != std::string::npos || name == "code" || name == "id_token"
        || name == "qv_token" || name == "client_secret" || name == "card_number";
}

} // namespace

RequestLog::RequestLog(const QString &fileName)
    : m_file(fileName)
{
    // An empty name means no file is used. A file that fails to open leaves isOpen false, which
    // the caller checks.
    if (!fileName.isEmpty())
        m_file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text);
}

bool RequestLog::isOpen() const
{
    return m_file.isOpen();
}

void RequestLog::record(const HttpRequest &request, int status, const std::string &outcome)
{
    nlohmann::json fields = nlohmann::json::object();
    for (const auto &[name, value] : request.form) {
        // The action gets its own key in the line, so it is not repeated among the fields.
        if (name == "action")
            continue;
        if (isSecret(name))
            fields[name] = "***";
        else
            fields[name] = value.size() > 200 ? value.substr(0, 200) + "..." : value;
    }
    for (const auto &file : request.files)
        fields[file.fieldName] = file.fileName + " (" + std::to_string(file.data.size()) + " bytes)";

    nlohmann::json line = {
        {"time", QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toStdString()},
        {"method", request.method},
        {"path", request.path},
        {"action", request.field("action")},
        {"fields", fields},
        {"token", !request.header("x-qv-token").empty()},
        {"status", status},
        {"outcome", outcome},
    };
    if (m_file.isOpen()) {
        const std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
        m_file.write(text.data(), static_cast<qint64>(text.size()));
        // Flushing each line keeps the file current if the process stops.
        m_file.flush();
    }
    m_recent.push_back(std::move(line));
    // Keeps at most 200 entries by dropping the oldest.
    while (m_recent.size() > 200)
        m_recent.pop_front();
}

nlohmann::json RequestLog::recent() const
{
    nlohmann::json list = nlohmann::json::array();
    for (const auto &line : m_recent)
        list.push_back(line);
    return list;
}

} // namespace quorvane::sandbox
