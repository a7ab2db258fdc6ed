#pragma once

#include "sandbox/server/http_types.h"

namespace quorvane::sandbox {

class FaultInjector;
class Outbox;
class RequestLog;
class SandboxState;
class SessionRegistry;
struct SandboxConfig;

// /__sandbox/: the outbox, fault injection, session expiry, notifications on
// demand, run-time settings, tickets with long conversations and the recent
// request log. Every request must
// carry the admin key in the header X-Sandbox-Key.
class AdminEndpoint final
{
public:
    AdminEndpoint(SandboxConfig &config, SandboxState &state, SessionRegistry &sessions, Outbox &outbox,
                  FaultInjector &faults, RequestLog &log);
    AdminEndpoint(const AdminEndpoint &) = delete;
    AdminEndpoint &operator=(const AdminEndpoint &) = delete;

    static bool owns(const std::string &path);
    HttpReply handle(const HttpRequest &request);

private:
    HttpReply notify(const nlohmann::json &body);
    HttpReply configure(const nlohmann::json &body);
    HttpReply seedTicket(const nlohmann::json &body);

    SandboxConfig &m_config;
    SandboxState &m_state;
    SessionRegistry &m_sessions;
    Outbox &m_outbox;
    FaultInjector &m_faults;
    RequestLog &m_log;
};

} // namespace quorvane::sandbox
