#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

namespace quorvane::sandbox {

// Faults that tests and demos switch on through /__sandbox/faults. A fault
// names an action ("*" for every action), a kind, and how many requests it
// affects (unlimited until cleared when not given):
//   slow           answer normally after delay_ms
//   timeout        never answer (the connection is dropped much later)
//   http_500       answer normally but with HTTP status 500
//   non_json       answer an HTML error page instead of JSON
//   refuse         answer a refusal with the given message
//   expire_session revoke the request's token and answer "Session expired"
struct Fault
{
    std::string id;
    std::string action;
    std::string kind;
    int delayMs = 5000;
    std::string message;
    int remaining = -1;
};

class FaultInjector final
{
public:
    FaultInjector() = default;
    FaultInjector(const FaultInjector &) = delete;
    FaultInjector &operator=(const FaultInjector &) = delete;

    // Returns the new fault, or nothing with the reason.
    std::optional<Fault> add(const nlohmann::json &spec, std::string *error);
    // The fault that applies to one request of this operation, counted as used.
    std::optional<Fault> take(const std::string &operation);
    void clear();
    nlohmann::json list() const;
    static nlohmann::json toJson(const Fault &fault);

private:
    std::vector<Fault> m_faults;
    int m_nextId = 1;
};

} // namespace quorvane::sandbox
