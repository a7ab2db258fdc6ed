/*
 * Keeps sign-in state for the sandbox. Session tokens live in the shared state document's
 * "sessions" array, so issuing or revoking one calls changed() on the state. Two-factor challenges
 * and page keys live only in this object's maps. Both carry a deadline checked against
 * util::now(): an expired challenge is erased when it is looked up, while page keys are never
 * removed here.
 */
#include "sandbox/state/session_registry.h"

#include "sandbox/state/json_util.h"
#include "sandbox/state/sandbox_state.h"

namespace quorvane::sandbox {

using nlohmann::json;

SessionRegistry::SessionRegistry(SandboxState &state)
    : m_state(state)
{
}

std::string SessionRegistry::issue(const std::string &email, const std::string &device)
{
    // The token is "qv_" plus random hex. The email is stored lowercased so lookups that lowercase
    // their argument match any case, and the device text is cut to 100 characters.
    const std::string token = "qv_" + util::randomHex(24);
    m_state.document()["sessions"].push_back(
        {{"token", token}, {"email", util::lower(email)}, {"device", device.substr(0, 100)}, {"created", util::now()}});
    m_state.changed();
    return token;
}

std::optional<std::string> SessionRegistry::emailFor(const std::string &token) const
{
    if (token.empty())
        return std::nullopt;
    // Linear scan in which the first session with a matching token wins.
    for (const auto &session : m_state.document()["sessions"]) {
        if (session.value("token", std::string()) == token)
            return session.value("email", std::string());
    }
    return std::nullopt;
}

void SessionRegistry::revoke(const std::string &token)
{
    auto &sessions = m_state.document()["sessions"];
    // erase returns the next element, so every session holding this token is removed. changed()
    // runs even when nothing matched.
    for (auto it = sessions.begin(); it != sessions.end();) {
        if (it->value("token", std::string()) == token)
            it = sessions.erase(it);
        else
            ++it;
    }
    m_state.changed();
}

void SessionRegistry::revokeAll(const std::string &email)
{
    auto &sessions = m_state.document()["sessions"];
    for (auto it = sessions.begin(); it != sessions.end();) {
        // An empty email matches every session, which signs out all accounts.
        if (email.empty() || it->value("email", std::string()) == util::lower(email))
            it = sessions.erase(it);
        else
            ++it;
    }
    m_state.changed();
}

int SessionRegistry::activeCount(const std::string &email) const
{
    int count = 0;
    for (const auto &session : m_state.document()["sessions"]) {
        if (session.value("email", std::string()) == util::lower(email))
            ++count;
    }
    return count;
}

std::string SessionRegistry::createChallenge(const std::string &email, const std::string &code)
{
    const std::string id = "ch_" + util::randomHex(16);
    // A challenge lasts 600 seconds from creation and starts with zero attempts. The code is
    // stored exactly as passed.
    m_challenges[id] = Challenge{util::lower(email), code, util::now() + 600, 0};
    return id;
}

SessionRegistry::Challenge *SessionRegistry::challenge(const std::string &id)
{
    const auto it = m_challenges.find(id);
    if (it == m_challenges.end())
        return nullptr;
    // An expired challenge is erased on lookup, so later calls with the same id also return null.
    if (it->second.expires < util::now()) {
        m_challenges.erase(it);
        return nullptr;
    }
    return &it->second;
}

void SessionRegistry::dropChallenge(const std::string &id)
{
    m_challenges.erase(id);
}

std::string SessionRegistry::createPageKey(const std::string &email, const std::string &purpose, int ttlSecs)
{
    const std::string key = util::randomHex(20);
    m_pageKeys[key] = PageKey{util::lower(email), purpose, util::now() + ttlSecs};
    return key;
}

std::optional<std::string> SessionRegistry::emailForPageKey(const std::string &key, const std::string &purpose) const
{
    const auto it = m_pageKeys.find(key);
    // A key resolves only for the purpose it was created with and only before its deadline.
    // Expired keys stay in the map.
    if (it == m_pageKeys.end() || it->second.purpose != purpose || it->second.expires < util::now())
        return std::nullopt;
    return it->second.email;
}

} // namespace quorvane::sandbox
