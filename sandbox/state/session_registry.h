#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace quorvane::sandbox {

class SandboxState;

// Session tokens (kept in the state, so they survive a restart with --seed),
// two-factor challenges and the short-lived keys of the pages the client opens
// in a browser (kept in memory only).
class SessionRegistry final
{
public:
    explicit SessionRegistry(SandboxState &state);
    SessionRegistry(const SessionRegistry &) = delete;
    SessionRegistry &operator=(const SessionRegistry &) = delete;

    std::string issue(const std::string &email, const std::string &device);
    std::optional<std::string> emailFor(const std::string &token) const;
    void revoke(const std::string &token);
    void revokeAll(const std::string &email); // empty: every account
    int activeCount(const std::string &email) const;

    struct Challenge
    {
        std::string email;
        std::string code;
        std::int64_t expires = 0;
        int attempts = 0;
    };
    std::string createChallenge(const std::string &email, const std::string &code);
    Challenge *challenge(const std::string &id);
    void dropChallenge(const std::string &id);

    std::string createPageKey(const std::string &email, const std::string &purpose, int ttlSecs);
    std::optional<std::string> emailForPageKey(const std::string &key, const std::string &purpose) const;

private:
    struct PageKey
    {
        std::string email;
        std::string purpose;
        std::int64_t expires = 0;
    };

    SandboxState &m_state;
    std::map<std::string, Challenge> m_challenges;
    std::map<std::string, PageKey> m_pageKeys;
};

} // namespace quorvane::sandbox
