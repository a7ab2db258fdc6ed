#pragma once

#include "services/google_loopback_server.h"
#include "services/received_google_token.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QUrl>

#include <chrono>
#include <optional>

namespace quorvane {

class UrlOpener;

// Google sign-in through the default web browser: a loopback server on
// 127.0.0.1:8420 receives the identity token that Google's authorization page
// sends back, and signIn returns it, or nothing when the sign-in did not
// complete (port taken, browser not opened, cancelled, time limit passed).
// Tokens not issued for this sign-in are ignored. The returned token keeps
// the browser waiting until the caller answers what became of it. It raises
// only what the platform raises while opening the browser.
class DesktopGoogleAuth final
{
public:
    static constexpr quint16 defaultPort = 8420;

    struct Options
    {
        QString authorizationUrl; // Google's authorization endpoint
        QString clientId;
        QString logoUrl;          // shown on the loopback pages
        quint16 port = defaultPort;
        GoogleLoopbackServer::Limits limits;

        // The build settings' addresses, port 8420 and the 180-second limit.
        static Options fromBuildSettings();
    };

    // The redirect address registered for the client id: plain HTTP on the
    // loopback address, no path.
    static QString redirectUri(quint16 port = defaultPort);

    // The authorization address for one sign-in.
    static QUrl authorizationRequest(const Options &options, const QString &nonce);

    // A fresh random nonce: 32 bytes from the system's generator, base64url.
    static QString newNonce();

    static QCoro::Task<std::optional<ReceivedGoogleToken>> signIn(UrlOpener *opener, Options options = Options::fromBuildSettings());
};

} // namespace quorvane
