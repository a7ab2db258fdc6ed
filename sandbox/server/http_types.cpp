/*
 * Lookup helpers on a copied request, plus factories for replies. Each lookup returns an empty
 * string when the key is absent, and each factory fills in the status, content type and body for
 * one kind of answer.
 */
#include "sandbox/server/http_types.h"

namespace quorvane::sandbox {

std::string HttpRequest::header(const std::string &lowerName) const
{
    const auto it = headers.find(lowerName);
    // An absent header and an empty one both give an empty string. Callers pass the name already
    // in lower case because headers are stored that way.
    return it == headers.end() ? std::string() : it->second;
}

// Only this call tells a missing field from one sent empty, since field returns "" for both.
bool HttpRequest::hasField(const std::string &name) const
{
    return form.find(name) != form.end();
}

std::string HttpRequest::field(const std::string &name) const
{
    const auto it = form.find(name);
    return it == form.end() ? std::string() : it->second;
}

std::string HttpRequest::queryValue(const std::string &name) const
{
    const auto it = query.find(name);
    return it == query.end() ? std::string() : it->second;
}

HttpReply HttpReply::json(const nlohmann::json &value, int status)
{
    HttpReply reply;
    reply.status = status;
    reply.contentType = "application/json; charset=UTF-8";
    // Replacement characters instead of an exception: state may hold text the
    // client sent as broken UTF-8.
    const std::string text = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    reply.body = QByteArray(text.data(), static_cast<qsizetype>(text.size()));
    return reply;
}

HttpReply HttpReply::html(const std::string &page, int status)
{
    return text(page, "text/html; charset=UTF-8", status);
}

HttpReply HttpReply::text(const std::string &body, const std::string &contentType, int status)
{
    HttpReply reply;
    reply.status = status;
    reply.contentType = contentType;
    reply.body = QByteArray(body.data(), static_cast<qsizetype>(body.size()));
    return reply;
}

HttpReply HttpReply::redirect(const std::string &location)
{
    HttpReply reply;
    reply.status = 302;
    reply.contentType = "text/html; charset=UTF-8";
    // The body stays empty; a browser follows the Location header instead.
    reply.headers.emplace_back("Location", location);
    return reply;
}

} // namespace quorvane::sandbox
