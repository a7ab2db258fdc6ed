/*
 * Records each outgoing mail as a JSON object stamped with the current UTC time in a capped array,
 * and prints a one-line summary to stdout unless quiet; sign-in codes print the code itself.
 */
#include "sandbox/state/outbox.h"

#include "sandbox/state/json_util.h"

#include <cstdio>

namespace quorvane::sandbox {

Outbox::Outbox(bool quiet)
    : m_quiet(quiet)
{
}

void Outbox::send(const std::string &to, const std::string &subject, const std::string &body, const std::string &code)
{
    nlohmann::json message = {{"to", to}, {"subject", subject}, {"body", body}, {"time", util::isoUtc(util::now())}};
    if (!code.empty())
        message["code"] = code;
    m_messages.push_back(std::move(message));
    // Keeps only the newest 100 messages, dropping the oldest from the front.
    while (m_messages.size() > 100)
        m_messages.erase(m_messages.begin());
    if (!m_quiet) {
        if (!code.empty())
            std::printf("[2FA] Sign-in code for %s: %s\n", to.c_str(), code.c_str());
        else
            std::printf("[Mail] To %s: %s\n", to.c_str(), subject.c_str());
        std::fflush(stdout);
    }
}

const nlohmann::json &Outbox::messages() const
{
    return m_messages;
}

} // namespace quorvane::sandbox
