/*
 * Chooses who answers each request. Admin paths go to the admin endpoint, and the AJAX path goes
 * through fault injection and the action dispatcher. Other paths try each page handler in turn,
 * and anything left gets a 404. The result carries the reply, an outcome label for the log, and a
 * delay and hold flag that the server uses to schedule the answer.
 */
#include "sandbox/server/router.h"

#include "sandbox/admin/fault_injector.h"
#include "sandbox/pages/checkout_page.h"
#include "sandbox/pages/google_pages.h"
#include "sandbox/pages/panel_pages.h"
#include "sandbox/pages/site_pages.h"
#include "sandbox/server/html_page.h"
#include "sandbox/state/session_registry.h"

namespace quorvane::sandbox {

namespace {

// This is compared with the URL path alone, so the query string does not affect the match.
const char *const kAjaxPath = "/wp-admin/admin-ajax.php";

// What a PHP backend shows when it breaks: HTML where JSON was expected.
const char *const kFatalErrorPage =
    "<br />\n<b>Fatal error</b>:  Uncaught Error: Call to a member function get_results() on null in "
    "/var/www/html/wp-content/plugins/quorvane-mobile/includes/api.php:212\n";

} // namespace

Router::Router(SandboxConfig &config, SandboxState &state, SessionRegistry &sessions, Outbox &outbox,
               FaultInjector &faults, RequestLog &log, SandboxHooks &hooks)
    : m_config(config)
    , m_sessions(sessions)
    , m_faults(faults)
    , m_dispatcher(state, sessions, outbox, config, hooks)
    , m_admin(config, state, sessions, outbox, faults, log)
    , m_pages{state, sessions, outbox, config}
{
}

RoutedReply Router::route(const HttpRequest &request)
{
    if (AdminEndpoint::owns(request.path)) {
        RoutedReply routed{m_admin.handle(request), "admin"};
        return routed;
    }
    if (request.path == kAjaxPath)
        return ajax(request);
    // The first handler that returns a reply wins, so this order decides which handler serves a
    // path that several would accept.
    for (auto *page : {&CheckoutPage::handle, &GooglePages::handle, &PanelPages::handle, &SitePages::handle}) {
        if (auto reply = page(request, m_pages))
            return RoutedReply{std::move(*reply), "page"};
    }
    // GET and HEAD get an HTML not-found page; other methods get a JSON refusal envelope.
    if (request.method == "GET" || request.method == "HEAD")
        return RoutedReply{HttpReply::html(HtmlPage::message("Not found", "There is nothing at this address."), 404), "not found"};
    return RoutedReply{HttpReply::json(ActionDispatcher::refusalEnvelope("Not found."), 404), "not found"};
}

RoutedReply Router::ajax(const HttpRequest &request)
{
    RoutedReply routed;
    // The configured latency applies to every AJAX answer, including the early fault answers
    // below.
    routed.delayMs = m_config.options.latencyMs;
    // Only POST requests are looked up for an operation, so a GET to this path never meets a fault
    // and goes straight to the dispatcher.
    const std::string operation = request.method == "POST" ? m_dispatcher.operationOf(request) : std::string();
    const auto fault = operation.empty() ? std::nullopt : m_faults.take(operation);
    const std::string kind = fault ? fault->kind : std::string();
    // The next four kinds answer without running the dispatcher, so the request changes no state.
    // A hold carries no reply at all.
    if (kind == "timeout") {
        routed.hold = true;
        routed.outcome = "fault: timeout";
        return routed;
    }
    if (kind == "non_json") {
        routed.reply = HttpReply::html(kFatalErrorPage);
        routed.outcome = "fault: non_json";
        return routed;
    }
    if (kind == "refuse") {
        routed.reply = HttpReply::json(ActionDispatcher::refusalEnvelope(fault->message));
        routed.outcome = "fault: refused: " + fault->message;
        return routed;
    }
    if (kind == "expire_session") {
        // Revokes the token this request carried, so later calls with that token fail too, and
        // then answers 401.
        m_sessions.revoke(request.header("x-qv-token"));
        routed.reply = HttpReply::json(ActionDispatcher::refusalEnvelope("Session expired. Please sign in again."), 401);
        routed.outcome = "fault: expire_session";
        return routed;
    }
    routed.reply = m_dispatcher.handle(request, &routed.outcome);
    // These two kinds run the dispatcher first, so the action takes effect. http_500 keeps the
    // real body under a 500 status. slow adds to the latency: 200 ms latency plus a 1500 ms fault
    // gives 1700 ms.
    if (kind == "http_500") {
        routed.reply.status = 500;
        routed.outcome = "fault: http_500: " + routed.outcome;
    } else if (kind == "slow") {
        routed.delayMs += fault->delayMs;
        routed.outcome = "fault: slow: " + routed.outcome;
    }
    return routed;
}

} // namespace quorvane::sandbox
