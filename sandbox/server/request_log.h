#pragma once

#include <nlohmann/json.hpp>

#include <QFile>
#include <QString>

#include <deque>

namespace quorvane::sandbox {

struct HttpRequest;

// Keeps the last requests in memory (for /__sandbox/requests) and, when given a
// file, writes one JSON line per request: time, action, form fields with
// secrets masked, whether a token was sent, and the outcome.
class RequestLog final
{
public:
    explicit RequestLog(const QString &fileName);
    RequestLog(const RequestLog &) = delete;
    RequestLog &operator=(const RequestLog &) = delete;

    bool isOpen() const;
    void record(const HttpRequest &request, int status, const std::string &outcome);
    nlohmann::json recent() const;

private:
    QFile m_file;
    std::deque<nlohmann::json> m_recent;
};

} // namespace quorvane::sandbox
