#pragma once

#include "sandbox/actions/action_result.h"
#include "sandbox/sandbox_config.h"
#include "sandbox/server/http_types.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace quorvane::sandbox {

class Outbox;
class SandboxState;
class SessionRegistry;

// Things the actions start that happen later (the simulated staff).
struct SandboxHooks
{
    std::function<void(const std::string &email, std::int64_t ticketId)> ticketAwaitsStaff;
};

struct ActionContext
{
    const HttpRequest &request;
    SandboxState &state;
    SessionRegistry &sessions;
    Outbox &outbox;
    const SandboxConfig &config;
    SandboxHooks &hooks;
    std::string token;
    nlohmann::json *account = nullptr; // the signed-in account of a token action

    bool has(const std::string &name) const;
    std::string field(const std::string &name) const;
    std::string email() const;
};

using ActionHandler = std::function<ActionResult(ActionContext &)>;

struct ActionSpec
{
    bool needsToken = true;
    ActionHandler handler;
};

// Operation name (without "quorvane_mobile_") to its handler.
using ActionTable = std::map<std::string, ActionSpec>;

} // namespace quorvane::sandbox
