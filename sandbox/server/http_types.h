#pragma once

#include <nlohmann/json.hpp>

#include <QByteArray>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace quorvane::sandbox {

struct UploadedFile
{
    std::string fieldName;
    std::string fileName;
    std::string contentType;
    QByteArray data;
};

// A request copied out of the HTTP server, so it can outlive the server's own
// request object while an answer is delayed.
struct HttpRequest
{
    std::string method;
    std::string path;
    std::map<std::string, std::string> query;
    std::map<std::string, std::string> headers; // names in lower case
    QByteArray body;
    std::map<std::string, std::string> form;
    std::vector<UploadedFile> files;
    bool formMalformed = false;

    std::string header(const std::string &lowerName) const;
    bool hasField(const std::string &name) const;
    std::string field(const std::string &name) const;
    std::string queryValue(const std::string &name) const;
};

struct HttpReply
{
    int status = 200;
    std::string contentType = "application/json";
    QByteArray body;
    std::vector<std::pair<std::string, std::string>> headers;

    static HttpReply json(const nlohmann::json &value, int status = 200);
    static HttpReply html(const std::string &page, int status = 200);
    static HttpReply text(const std::string &body, const std::string &contentType, int status = 200);
    static HttpReply redirect(const std::string &location);
};

} // namespace quorvane::sandbox
