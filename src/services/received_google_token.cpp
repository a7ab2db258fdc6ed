#include "services/received_google_token.h"

namespace quorvane {

ReceivedGoogleToken::ReceivedGoogleToken(QString token, std::unique_ptr<GoogleLoopbackServer> server)
    : m_token(std::move(token))
    , m_server(std::move(server))
{
}

ReceivedGoogleToken::ReceivedGoogleToken(ReceivedGoogleToken &&other) noexcept = default;

ReceivedGoogleToken &ReceivedGoogleToken::operator=(ReceivedGoogleToken &&other) noexcept
{
    if (this != &other) {
        answer(GoogleSignInOutcome::Refused);
        m_token = std::move(other.m_token);
        m_server = std::move(other.m_server);
    }
    return *this;
}

ReceivedGoogleToken::~ReceivedGoogleToken()
{
    answer(GoogleSignInOutcome::Refused);
}

void ReceivedGoogleToken::answer(GoogleSignInOutcome outcome)
{
    if (!m_server)
        return;
    m_server->answerToken(outcome);
    // Deleted from the event loop once the page is out: the call may come
    // from inside the server's own signal.
    m_server.release()->deleteWhenIdle();
}

} // namespace quorvane
