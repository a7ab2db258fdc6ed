#pragma once

#include <nlohmann/json.hpp>

#include <string>

namespace quorvane::sandbox {

// The e-mails the platform would have sent (two-factor codes, reset links),
// shown at /__sandbox/outbox and, unless quiet, on the console.
class Outbox final
{
public:
    explicit Outbox(bool quiet);
    Outbox(const Outbox &) = delete;
    Outbox &operator=(const Outbox &) = delete;

    void send(const std::string &to, const std::string &subject, const std::string &body,
              const std::string &code = {});
    const nlohmann::json &messages() const;

private:
    bool m_quiet;
    nlohmann::json m_messages = nlohmann::json::array();
};

} // namespace quorvane::sandbox
