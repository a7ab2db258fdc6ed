/*
 * Creates the results that action handlers return and forwards a handler's questions about form
 * fields to the request.
 */
#include "sandbox/actions/action_context.h"

namespace quorvane::sandbox {

ActionResult ActionResult::success(nlohmann::json data)
{
    ActionResult result;
    // Data that is not an object becomes an empty object, so the dispatcher can always add keys
    // such as min_app_version.
    result.data = data.is_object() ? std::move(data) : nlohmann::json::object();
    return result;
}

ActionResult ActionResult::refuse(std::string message, int status)
{
    ActionResult result;
    result.ok = false;
    result.message = std::move(message);
    result.status = status;
    return result;
}

bool ActionContext::has(const std::string &name) const
{
    return request.hasField(name);
}

std::string ActionContext::field(const std::string &name) const
{
    return request.field(name);
}

std::string ActionContext::email() const
{
    // Returns an empty string when no account was resolved, as for actions that need no token.
    return account ? account->value("email", std::string()) : std::string();
}

} // namespace quorvane::sandbox
