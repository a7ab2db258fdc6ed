#pragma once

#include "sandbox/actions/action_dispatcher.h"
#include "sandbox/admin/admin_endpoint.h"
#include "sandbox/pages/page_context.h"
#include "sandbox/server/http_types.h"

#include <string>

namespace quorvane::sandbox {

class FaultInjector;
class RequestLog;

// What to send back for a request, and when.
struct RoutedReply
{
    HttpReply reply;
    std::string outcome;
    int delayMs = 0;
    bool hold = false; // never answer (a "timeout" fault)
};

// Sends each request to the AJAX endpoint (with latency and faults), the admin
// endpoint or one of the browser pages.
class Router final
{
public:
    Router(SandboxConfig &config, SandboxState &state, SessionRegistry &sessions, Outbox &outbox,
           FaultInjector &faults, RequestLog &log, SandboxHooks &hooks);
    Router(const Router &) = delete;
    Router &operator=(const Router &) = delete;

    RoutedReply route(const HttpRequest &request);

private:
    RoutedReply ajax(const HttpRequest &request);

    SandboxConfig &m_config;
    SessionRegistry &m_sessions;
    FaultInjector &m_faults;
    ActionDispatcher m_dispatcher;
    AdminEndpoint m_admin;
    PageContext m_pages;
};

} // namespace quorvane::sandbox
