/*
 * Routes POST requests to the sandbox's action handlers and wraps their results in a success/data
 * envelope. The constructor fills one table from every action group. handle checks, in order, the
 * method, form parsing, the action name and, when the operation needs it, the token's session and
 * account. It then runs the handler and turns a refusal or an exception into a refusal envelope
 * with a status code. The optional outcome string records "success" or "refused: " plus the
 * message.
 */
#include "sandbox/actions/action_dispatcher.h"

#include "sandbox/actions/account_actions.h"
#include "sandbox/actions/auth_actions.h"
#include "sandbox/actions/branding_actions.h"
#include "sandbox/actions/card_actions.h"
#include "sandbox/actions/client_actions.h"
#include "sandbox/actions/domain_actions.h"
#include "sandbox/actions/notification_actions.h"
#include "sandbox/actions/onboarding_actions.h"
#include "sandbox/actions/store_actions.h"
#include "sandbox/actions/ticket_actions.h"
#include "sandbox/actions/wallet_actions.h"
#include "sandbox/state/sandbox_state.h"
#include "sandbox/state/session_registry.h"


namespace quorvane::sandbox {

namespace {

// Every action name must start with this prefix; the table keys leave it out.
const std::string kPrefix = "quorvane_mobile_";

HttpReply refusal(const std::string &message, int status, std::string *outcome)
{
    if (outcome)
        *outcome = "refused: " + message;
    return HttpReply::json(ActionDispatcher::refusalEnvelope(message), status);
}

} // namespace

// The table is a std::map filled by assignment, so a later group registering a name already taken
// replaces the earlier handler.
ActionDispatcher::ActionDispatcher(SandboxState &state, SessionRegistry &sessions, Outbox &outbox,
                                   const SandboxConfig &config, SandboxHooks &hooks)
    : m_state(state)
    , m_sessions(sessions)
    , m_outbox(outbox)
    , m_config(config)
    , m_hooks(hooks)
{
    AuthActions::registerInto(m_actions);
    AccountActions::registerInto(m_actions);
    StoreActions::registerInto(m_actions);
    OnboardingActions::registerInto(m_actions);
    DomainActions::registerInto(m_actions);
    BrandingActions::registerInto(m_actions);
    ClientActions::registerInto(m_actions);
    TicketActions::registerInto(m_actions);
    WalletActions::registerInto(m_actions);
    CardActions::registerInto(m_actions);
    NotificationActions::registerInto(m_actions);
}

nlohmann::json ActionDispatcher::refusalEnvelope(const std::string &message)
{
    return {{"success", false}, {"data", {{"message", message}}}};
}

std::string ActionDispatcher::operationOf(const HttpRequest &request) const
{
    const std::string action = request.field("action");
    // rfind with position 0 only matches at the start, making this a prefix test.
    if (action.rfind(kPrefix, 0) != 0)
        return {};
    const std::string operation = action.substr(kPrefix.size());
    // An empty result covers both a missing prefix and an unknown operation; handle reports both
    // as "Unknown action.".
    return m_actions.count(operation) ? operation : std::string();
}

HttpReply ActionDispatcher::handle(const HttpRequest &request, std::string *outcome)
{
    if (request.method != "POST")
        return refusal("This endpoint only accepts POST requests.", 405, outcome);
    if (request.formMalformed)
        return refusal("The request could not be read.", 400, outcome);
    if (!request.hasField("action") || request.field("action").empty())
        return refusal("Missing action.", 400, outcome);
    const std::string operation = operationOf(request);
    if (operation.empty())
        return refusal("Unknown action.", 400, outcome);
    const ActionSpec &spec = m_actions.at(operation);

    // The token is taken from the x-qv-token header for every action, even those that do not need
    // it.
    ActionContext context{request, m_state, m_sessions, m_outbox, m_config, m_hooks, request.header("x-qv-token"), nullptr};
    if (spec.needsToken) {
        if (context.token.empty())
            return refusal("Unauthorized: please sign in.", 401, outcome);
        const auto email = m_sessions.emailFor(context.token);
        // Both steps must succeed: the token must map to an email, and that email must still have
        // an account in the state.
        context.account = email ? m_state.account(*email) : nullptr;
        if (!context.account)
            return refusal("Session expired. Please sign in again.", 401, outcome);
    }

    ActionResult result;
    try {
        result = spec.handler(context);
    } catch (...) {
        // A handler met data of a kind it did not expect (for example a state
        // file edited by hand): the request fails, the sandbox goes on.
        return refusal("Something went wrong on our side. Please try again.", 500, outcome);
    }
    if (!result.ok)
        return refusal(result.message, result.status, outcome);

    nlohmann::json data = std::move(result.data);
    // A configured minimum app version is added to every successful reply and overrides a
    // min_app_version key set by a handler.
    if (!m_config.options.minAppVersion.isEmpty())
        data["min_app_version"] = m_config.options.minAppVersion.toStdString();
    if (outcome)
        *outcome = "success";
    return HttpReply::json({{"success", true}, {"data", std::move(data)}}, result.status);
}

} // namespace quorvane::sandbox
