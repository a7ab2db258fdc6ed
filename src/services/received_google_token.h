#pragma once

#include "services/google_loopback_server.h"

#include <QString>

#include <memory>

namespace quorvane {

// An identity token the loopback server has received, with the browser still
// waiting for its page. The page must say what became of the token, so the
// holder answers once the sign-in has been decided; a token let go without
// an answer is shown to the browser as refused. Move-only; a moved-from
// value answers nothing.
class ReceivedGoogleToken final
{
public:
    ReceivedGoogleToken(QString token, std::unique_ptr<GoogleLoopbackServer> server);
    ReceivedGoogleToken(ReceivedGoogleToken &&other) noexcept;
    ReceivedGoogleToken &operator=(ReceivedGoogleToken &&other) noexcept;
    ReceivedGoogleToken(const ReceivedGoogleToken &) = delete;
    ReceivedGoogleToken &operator=(const ReceivedGoogleToken &) = delete;
    ~ReceivedGoogleToken();

    const QString &token() const { return m_token; }
    bool isAnswered() const { return !m_server; }

    // Shows the browser its page and lets the server go once it is sent.
    // Later calls do nothing.
    void answer(GoogleSignInOutcome outcome);

private:
    QString m_token;
    std::unique_ptr<GoogleLoopbackServer> m_server;
};

} // namespace quorvane
