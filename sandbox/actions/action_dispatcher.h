#pragma once

#include "sandbox/actions/action_context.h"

#include <string>

namespace quorvane::sandbox {

// The AJAX endpoint: finds the action, checks the session token, runs the
// handler and wraps its answer in the envelope. Every failure, including a
// malformed request or an error inside a handler, becomes a refusal envelope.
class ActionDispatcher final
{
public:
    ActionDispatcher(SandboxState &state, SessionRegistry &sessions, Outbox &outbox,
                     const SandboxConfig &config, SandboxHooks &hooks);
    ActionDispatcher(const ActionDispatcher &) = delete;
    ActionDispatcher &operator=(const ActionDispatcher &) = delete;

    // The operation name of a request ("" when it names none we know).
    std::string operationOf(const HttpRequest &request) const;
    HttpReply handle(const HttpRequest &request, std::string *outcome);

    static nlohmann::json refusalEnvelope(const std::string &message);

private:
    SandboxState &m_state;
    SessionRegistry &m_sessions;
    Outbox &m_outbox;
    const SandboxConfig &m_config;
    SandboxHooks &m_hooks;
    ActionTable m_actions;
};

} // namespace quorvane::sandbox
