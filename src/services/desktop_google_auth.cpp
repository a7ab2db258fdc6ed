/*
 * Runs a Google sign-in through the browser. A random nonce and an authorization address are
 * built, a loopback server is started on the chosen port, and the browser is asked to open the
 * address. The coroutine then waits for the server's finished signal. On success the server
 * travels with the token to the caller; on every other path it is closed.
 */
#include "services/desktop_google_auth.h"

#include "platform/url_opener.h"
#include "config/build_settings.h"

#include <QCoro/QCoroSignal>
#include <QRandomGenerator>
#include <QUrlQuery>

#include <array>
#include <memory>

namespace quorvane {

DesktopGoogleAuth::Options DesktopGoogleAuth::Options::fromBuildSettings()
{
    Options options;
    options.authorizationUrl = BuildSettings::googleAuthUrl();
    options.clientId = BuildSettings::googleClientId();
    options.logoUrl = BuildSettings::panelBaseUrl() + QStringLiteral("/wp-content/uploads/2025/08/logo.png");
    return options;
}

QString DesktopGoogleAuth::redirectUri(quint16 port)
{
    return QStringLiteral("http://127.0.0.1:%1").arg(port);
}

QString DesktopGoogleAuth::newNonce()
{
    // Eight 32-bit words give 32 random bytes; base64url without padding turns them into 43
    // characters.
    std::array<quint32, 8> words{};
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    const QByteArray bytes(reinterpret_cast<const char *>(words.data()), static_cast<qsizetype>(sizeof(words)));
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QUrl DesktopGoogleAuth::authorizationRequest(const Options &options, const QString &nonce)
{
    QUrl url(options.authorizationUrl);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("client_id"), options.clientId);
    query.addQueryItem(QStringLiteral("redirect_uri"), redirectUri(options.port));
    query.addQueryItem(QStringLiteral("response_type"), QStringLiteral("id_token"));
    query.addQueryItem(QStringLiteral("scope"), QStringLiteral("email profile openid"));
    query.addQueryItem(QStringLiteral("nonce"), nonce);
    query.addQueryItem(QStringLiteral("prompt"), QStringLiteral("select_account"));
    // Encode the redirect address's ":" and "/" too, as Google's examples do.
    QString encoded;
    for (const auto &[key, value] : query.queryItems(QUrl::FullyDecoded)) {
        if (!encoded.isEmpty())
            encoded += QLatin1Char('&');
        encoded += key + QLatin1Char('=') + QString::fromLatin1(QUrl::toPercentEncoding(value));
    }
    // The text is already encoded, so strict mode keeps it unchanged.
    url.setQuery(encoded, QUrl::StrictMode);
    return url;
}

QCoro::Task<std::optional<ReceivedGoogleToken>> DesktopGoogleAuth::signIn(UrlOpener *opener, Options options)
{
    const QString nonce = newNonce();
    auto server = std::make_unique<GoogleLoopbackServer>(nonce, options.logoUrl, options.limits);
    // The server listens before the browser opens, so Google's redirect always has somewhere to
    // arrive.
    if (!server->listen(options.port))
        co_return std::nullopt; // the port is taken, also by a sign-in still running

    const QUrl address = authorizationRequest(options, nonce);
    try {
        // The server is closed whether the browser is refused or opening it throws, which frees
        // the port for a later sign-in.
        if (!opener || !opener->canOpen(address) || !opener->open(address)) {
            server->close();
            co_return std::nullopt;
        }
    } catch (...) {
        server->close();
        throw;
    }

    GoogleLoopbackServer *waiting = server.get();
    const std::optional<QString> token = co_await qCoro(waiting, &GoogleLoopbackServer::finished);
    if (!token) {
        server->close();
        // Deleted from the event loop: the signal that resumed us may still be on the stack.
        server.release()->deleteLater();
        co_return std::nullopt;
    }
    // The server moves into the result, so the browser's page stays open until the caller answers.
    co_return std::optional<ReceivedGoogleToken>(std::in_place, *token, std::move(server));
}

} // namespace quorvane
