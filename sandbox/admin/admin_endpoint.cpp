/*
 * Answers the /__sandbox/ control requests. handle checks the X-Sandbox-Key header against the
 * configured key first, then trims trailing slashes and routes by path and method to the outbox,
 * the request log, the fault injector, the session registry, or the notify, configure and
 * seedTicket helpers. These edit the shared state and configuration that the constructor receives
 * by reference. Every reply is wrapped by answer, whose success flag follows the HTTP status.
 */
#include "sandbox/admin/admin_endpoint.h"

#include "sandbox/sandbox_config.h"
#include "sandbox/admin/fault_injector.h"
#include "sandbox/server/request_log.h"
#include "sandbox/state/json_util.h"
#include "sandbox/state/outbox.h"
#include "sandbox/state/sandbox_state.h"
#include "sandbox/state/seed_data.h"
#include "sandbox/state/session_registry.h"

#include <QCryptographicHash>

#include <algorithm>

namespace quorvane::sandbox {

using nlohmann::json;

namespace {

// success is true for any status under 400, so refuse's 400, 403 and 404 replies all carry false,
// with the message under data.
HttpReply answer(json data, int status = 200)
{
    return HttpReply::json({{"success", status < 400}, {"data", std::move(data)}}, status);
}

// The most notifications one burst may add.
constexpr std::int64_t maxBurst = 500;

HttpReply refuse(const std::string &message, int status)
{
    return answer({{"message", message}}, status);
}

// Compared through hashes so the comparison takes the same time wherever the
// keys differ.
bool sameKey(const std::string &given, const std::string &expected)
{
    // Both inputs become 32-byte SHA-256 digests, so the loop always compares equal lengths
    // whatever the key lengths.
    const auto hash = [](const std::string &text) {
        return QCryptographicHash::hash(QByteArray::fromStdString(text), QCryptographicHash::Sha256);
    };
    const QByteArray a = hash(given);
    const QByteArray b = hash(expected);
    unsigned char difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a.at(i) ^ b.at(i));
    // An empty configured key matches nothing, so with it every admin request is refused with 403.
    return difference == 0 && !expected.empty();
}

// JSON bodies, or form fields as a flat object.
json bodyOf(const HttpRequest &request)
{
    // Any content-type containing "json" takes this path; parsing throws nothing, and a malformed
    // body becomes a null value, which the handlers needing an object refuse with 400.
    if (util::contains(request.header("content-type"), "json")) {
        json parsed = json::parse(request.body.constData(), request.body.constData() + request.body.size(), nullptr, false);
        return parsed.is_discarded() ? json() : parsed;
    }
    // Form values are copied as JSON strings, so numbers sent by form arrive as text; notify,
    // seedTicket and FaultInjector all accept numeric text.
    json out = json::object();
    for (const auto &[name, value] : request.form)
        out[name] = value;
    return out;
}

} // namespace

AdminEndpoint::AdminEndpoint(SandboxConfig &config, SandboxState &state, SessionRegistry &sessions, Outbox &outbox,
                             FaultInjector &faults, RequestLog &log)
    : m_config(config)
    , m_state(state)
    , m_sessions(sessions)
    , m_outbox(outbox)
    , m_faults(faults)
    , m_log(log)
{
}

bool AdminEndpoint::owns(const std::string &path)
{
    // Matches "/__sandbox" itself and anything under "/__sandbox/", but not a path such as
    // "/__sandboxes".
    return path == "/__sandbox" || path.rfind("/__sandbox/", 0) == 0;
}

HttpReply AdminEndpoint::handle(const HttpRequest &request)
{
    // The key is checked before any routing, so even unknown paths answer 403 without it.
    if (!sameKey(request.header("x-sandbox-key"), m_config.options.adminKey.toStdString()))
        return refuse("Forbidden: send the admin key in the X-Sandbox-Key header.", 403);
    std::string path = request.path;
    // Strips trailing slashes but keeps a lone "/", e.g. "/__sandbox/faults//" becomes
    // "/__sandbox/faults".
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    const std::string &method = request.method;

    if (path == "/__sandbox")
        return answer({{"endpoints", {"GET outbox", "GET|POST|DELETE faults", "POST expire-sessions", "POST notify",
                                      "POST config", "GET requests", "POST seed-ticket"}}});
    if (path == "/__sandbox/outbox" && method == "GET")
        return answer({{"messages", m_outbox.messages()}});
    if (path == "/__sandbox/requests" && method == "GET")
        return answer({{"requests", m_log.recent()}});
    // A /faults request with any other method falls through to the 404 at the end, as does any
    // known path with the wrong method.
    if (path == "/__sandbox/faults") {
        if (method == "GET")
            return answer({{"faults", m_faults.list()}});
        if (method == "DELETE") {
            m_faults.clear();
            return answer({{"faults", json::array()}});
        }
        if (method == "POST") {
            std::string error;
            const auto fault = m_faults.add(bodyOf(request), &error);
            if (!fault)
                return refuse(error, 400);
            return answer({{"fault", FaultInjector::toJson(*fault)}});
        }
    }
    if (path == "/__sandbox/expire-sessions" && method == "POST") {
        const json body = bodyOf(request);
        // A missing or non-string email becomes empty, is passed to revokeAll as is, and the reply
        // reports every session expired.
        const std::string email = body.is_object() && body.contains("email") && body["email"].is_string() ? body["email"].get<std::string>() : "";
        m_sessions.revokeAll(email);
        return answer({{"message", email.empty() ? "Every session expired." : "Sessions of " + email + " expired."}});
    }
    if (path == "/__sandbox/notify" && method == "POST")
        return notify(bodyOf(request));
    if (path == "/__sandbox/config" && method == "POST")
        return configure(bodyOf(request));
    if (path == "/__sandbox/seed-ticket" && method == "POST")
        return seedTicket(bodyOf(request));
    return refuse("Unknown admin request.", 404);
}

HttpReply AdminEndpoint::notify(const json &body)
{
    if (!body.is_object())
        return refuse("expected an object", 400);
    // Falls back when the key is absent or its value is not a string, so a number sent as title
    // uses the default title.
    const auto text = [&body](const char *key, const std::string &fallback) {
        return body.contains(key) && body[key].is_string() ? body[key].get<std::string>() : fallback;
    };
    json *account = m_state.account(text("email", "demo@quorvane.test"));
    if (!account)
        return refuse("No such account.", 404);
    // A burst: `count` notifications at once (a number or its text), for
    // trying how the client copes with many arriving in one poll.
    std::int64_t count = 1;
    if (body.contains("count")) {
        // Accepts a JSON integer or its text; anything else, a float included, goes through
        // text(), which gives "" for non-string values.
        const auto parsed = body["count"].is_number_integer() ? std::optional<std::int64_t>(body["count"].get<std::int64_t>())
                                                               : util::parseInteger(text("count", ""));
        if (!parsed || *parsed < 1 || *parsed > maxBurst)
            return refuse("count must be a whole number from 1 to " + std::to_string(maxBurst) + ".", 400);
        count = *parsed;
    }
    const std::string title = text("title", "Sandbox notification");
    json ids = json::array();
    // Titles are numbered only in bursts, e.g. count 3 with title T gives "T 1 of 3", "T 2 of 3",
    // "T 3 of 3"; each id is read from the front of the notifications array right after its notify
    // call.
    for (std::int64_t i = 1; i <= count; ++i) {
        m_state.notify(*account, text("type", "announcement"),
                       count == 1 ? title : title + " " + std::to_string(i) + " of " + std::to_string(count),
                       text("message", "Sent from /__sandbox/notify."));
        ids.push_back((*account)["notifications"][0]["id"]);
    }
    // changed() runs once after the whole burst rather than once per notification.
    m_state.changed();
    // The newest first, as the notification list has them.
    std::reverse(ids.begin(), ids.end());
    if (count == 1)
        return answer({{"notification_id", ids[0]}});
    return answer({{"notification_id", ids[0]}, {"notification_ids", ids}});
}

// A ticket with a conversation of `messages` messages (default 50, at most
// 20000), for trying long conversations and for benchmarks.
HttpReply AdminEndpoint::seedTicket(const json &body)
{
    if (!body.is_object())
        return refuse("expected an object", 400);
    const auto text = [&body](const char *key, const std::string &fallback) {
        return body.contains(key) && body[key].is_string() ? body[key].get<std::string>() : fallback;
    };
    json *account = m_state.account(text("email", "demo@quorvane.test"));
    if (!account)
        return refuse("No such account.", 404);
    int count = 50;
    if (body.contains("messages")) {
        const auto parsed = body["messages"].is_number_integer() ? std::optional<std::int64_t>(body["messages"].get<std::int64_t>())
                                                                  : util::parseInteger(text("messages", ""));
        // 0 is accepted, and the upper bound keeps the cast to int exact.
        if (!parsed || *parsed < 0 || *parsed > 20000)
            return refuse("messages must be a whole number from 0 to 20000.", 400);
        count = static_cast<int>(*parsed);
    }
    const std::string status = text("status", "open");
    if (status != "open" && status != "admin_reply" && status != "closed")
        return refuse("status must be open, admin_reply or closed.", 400);
    // The reply echoes the requested message count rather than one read back from the state.
    const std::int64_t id = SeedData::addConversation(m_state, *account, text("subject", "Seeded conversation"), status, count);
    m_state.changed();
    return answer({{"ticket_id", id}, {"messages", count}});
}

HttpReply AdminEndpoint::configure(const json &body)
{
    if (!body.is_object())
        return refuse("expected an object", 400);
    // Only string values are applied; a field of another type is ignored without error, and the
    // reply reports the current values either way.
    if (body.contains("min_app_version") && body["min_app_version"].is_string())
        m_config.options.minAppVersion = util::q(body["min_app_version"].get<std::string>());
    if (body.contains("published_version") && body["published_version"].is_string())
        m_config.options.publishedVersion = util::q(body["published_version"].get<std::string>());
    return answer({{"min_app_version", m_config.options.minAppVersion.toStdString()},
                   {"published_version", m_config.options.publishedVersion.toStdString()}});
}

} // namespace quorvane::sandbox
