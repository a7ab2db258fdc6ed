/*
 * Keeps the ordered list of injected faults that the admin endpoint edits and that requests
 * consume. add validates a JSON spec, fills in defaults and appends the fault under a fresh
 * numeric id; take hands out the first fault matching an operation and counts down limited ones,
 * dropping them at zero; list and toJson render faults for replies.
 */
#include "sandbox/admin/fault_injector.h"

#include <array>

namespace quorvane::sandbox {

using nlohmann::json;

namespace {

// The kinds add accepts; the error text in add repeats them and must be kept in step.
const std::array<const char *, 6> kKinds = {"slow", "timeout", "http_500", "non_json", "refuse", "expire_session"};

// Numbers may arrive as JSON numbers or as text (from a form).
std::optional<int> number(const json &value)
{
    // Accepts a JSON integer or a string that std::stoi reads completely: "12" gives 12, "12ms"
    // stops after 2 of 4 characters and is rejected, and text stoi cannot read throws and is
    // caught.
    if (value.is_number_integer())
        return value.get<int>();
    if (value.is_string()) {
        try {
            size_t used = 0;
            const int parsed = std::stoi(value.get<std::string>(), &used);
            if (used == value.get<std::string>().size())
                return parsed;
        } catch (...) {
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<Fault> FaultInjector::add(const json &spec, std::string *error)
{
    const auto fail = [error](const std::string &why) -> std::optional<Fault> {
        *error = why;
        return std::nullopt;
    };
    if (!spec.is_object())
        return fail("expected an object");
    Fault fault;
    // A missing or non-string action means "*", every action.
    fault.action = spec.contains("action") && spec["action"].is_string() ? spec["action"].get<std::string>() : "*";
    const std::string prefix = "quorvane_mobile_";
    // Stripping the prefix lets names sent with or without it match the same operation; an action
    // that is only the prefix becomes empty and is refused.
    if (fault.action.rfind(prefix, 0) == 0)
        fault.action = fault.action.substr(prefix.size());
    if (fault.action.empty())
        return fail("action must not be empty");
    fault.kind = spec.contains("kind") && spec["kind"].is_string() ? spec["kind"].get<std::string>() : "";
    bool known = false;
    for (const char *kind : kKinds)
        known = known || fault.kind == kind;
    if (!known)
        return fail("kind must be one of slow, timeout, http_500, non_json, refuse, expire_session");
    // Without delay_ms the struct default of 5000 stays; without count, remaining stays -1,
    // meaning unlimited.
    if (spec.contains("delay_ms")) {
        const auto delay = number(spec["delay_ms"]);
        if (!delay || *delay < 0 || *delay > 600000)
            return fail("delay_ms must be 0 to 600000");
        fault.delayMs = *delay;
    }
    if (spec.contains("count")) {
        const auto count = number(spec["count"]);
        if (!count || *count < 1)
            return fail("count must be at least 1");
        fault.remaining = *count;
    }
    fault.message = spec.contains("message") && spec["message"].is_string() ? spec["message"].get<std::string>()
                                                                            : "Something went wrong. Please try again.";
    // Ids keep increasing across clear, so an id is never reused.
    fault.id = std::to_string(m_nextId++);
    m_faults.push_back(fault);
    return fault;
}

std::optional<Fault> FaultInjector::take(const std::string &operation)
{
    for (auto it = m_faults.begin(); it != m_faults.end(); ++it) {
        // Faults are tried in insertion order, so an earlier "*" fault shadows a later one for a
        // specific action.
        if (it->action != operation && it->action != "*")
            continue;
        // The copy is taken before the countdown, so the returned fault shows remaining as it was
        // before this use, e.g. 1 on the last use.
        Fault fault = *it;
        // Unlimited faults (-1) are never counted down or removed; erase happens only on the last
        // use and is followed straight by the return, so the erased iterator is not used again.
        if (it->remaining > 0 && --it->remaining == 0)
            m_faults.erase(it);
        return fault;
    }
    return std::nullopt;
}

void FaultInjector::clear()
{
    m_faults.clear();
}

json FaultInjector::toJson(const Fault &fault)
{
    return {{"id", fault.id}, {"action", fault.action}, {"kind", fault.kind}, {"delay_ms", fault.delayMs},
            {"message", fault.message}, {"remaining", fault.remaining < 0 ? json(nullptr) : json(fault.remaining)}};
}

json FaultInjector::list() const
{
    json out = json::array();
    for (const auto &fault : m_faults)
        out.push_back(toJson(fault));
    return out;
}

} // namespace quorvane::sandbox
