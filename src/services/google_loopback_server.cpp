#include "services/google_loopback_server.h"

#include "services/diagnostics.h"
#include "services/google_sign_in_pages.h"
#include "services/id_token_claims.h"

#include <QTcpSocket>
#include <QUrl>
#include <QUrlQuery>

namespace quorvane {

namespace {

// The request target's path and its `id_token` query value (absent or empty
// counts as none).
struct Target
{
    QString path;
    std::optional<QString> idToken;
};

std::optional<Target> parseTarget(const QByteArray &raw)
{
    if (raw.isEmpty() || raw.contains('#'))
        return std::nullopt;
    const QUrl url = QUrl::fromEncoded(raw, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    Target target;
    target.path = url.path(QUrl::FullyDecoded);
    const QString token = QUrlQuery(url).queryItemValue(QStringLiteral("id_token"), QUrl::FullyDecoded);
    if (!token.isEmpty())
        target.idToken = token;
    return target;
}

} // namespace

GoogleLoopbackServer::GoogleLoopbackServer(QString expectedNonce, QString logoUrl, Limits limits, QObject *parent)
    : QObject(parent)
    , m_expectedNonce(std::move(expectedNonce))
    , m_logoUrl(std::move(logoUrl))
    , m_limits(limits)
{
    m_timeLimit.setSingleShot(true);
    connect(&m_timeLimit, &QTimer::timeout, this, [this] { complete(std::nullopt); });
    connect(&m_server, &QTcpServer::newConnection, this, &GoogleLoopbackServer::accept);
}

GoogleLoopbackServer::~GoogleLoopbackServer()
{
    m_deleteWhenIdle = false;
    close();
}

bool GoogleLoopbackServer::listen(quint16 port)
{
    if (!m_server.listen(QHostAddress::LocalHost, port))
        return false;
    m_timeLimit.start(m_limits.timeLimit);
    return true;
}

void GoogleLoopbackServer::close()
{
    m_server.close();
    m_timeLimit.stop();
    while (!m_connections.empty())
        drop(&m_connections.front());
}

void GoogleLoopbackServer::stopListening()
{
    m_server.close();
    m_timeLimit.stop();
    for (auto it = m_connections.begin(); it != m_connections.end();) {
        Connection &connection = *it++;
        if (!connection.awaitingDecision)
            drop(&connection);
    }
}

void GoogleLoopbackServer::answerToken(GoogleSignInOutcome outcome)
{
    Connection *connection = awaitingDecision();
    if (!connection)
        return; // the browser went away meanwhile
    connection->awaitingDecision = false;
    switch (outcome) {
    case GoogleSignInOutcome::SignedIn:
        answer(connection, 200, "OK", GoogleSignInPages::successPage(m_logoUrl));
        break;
    case GoogleSignInOutcome::CodeRequired:
        answer(connection, 200, "OK", GoogleSignInPages::codeRequiredPage(m_logoUrl));
        break;
    case GoogleSignInOutcome::Refused:
        answer(connection, 200, "OK", GoogleSignInPages::failurePage(m_logoUrl));
        break;
    }
    // The answer gets the same time to be written as any request.
    dropWhenStalled(connection->socket);
}

void GoogleLoopbackServer::deleteWhenIdle()
{
    m_deleteWhenIdle = true;
    if (m_connections.empty())
        deleteLater();
}

GoogleLoopbackServer::Connection *GoogleLoopbackServer::awaitingDecision()
{
    for (Connection &connection : m_connections) {
        if (connection.awaitingDecision)
            return &connection;
    }
    return nullptr;
}

void GoogleLoopbackServer::dropWhenStalled(QTcpSocket *socket)
{
    QTimer::singleShot(m_limits.requestTimeLimit, socket, [this, socket] {
        Connection *connection = find(socket);
        // The app's decision may take longer than a request may; that wait is
        // bounded by the sign-in's own time limits instead.
        if (connection && !connection->awaitingDecision)
            drop(connection);
    });
}

GoogleLoopbackServer::Connection *GoogleLoopbackServer::find(QTcpSocket *socket)
{
    for (Connection &connection : m_connections) {
        if (connection.socket == socket)
            return &connection;
    }
    return nullptr;
}

void GoogleLoopbackServer::accept()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        if (static_cast<int>(m_connections.size()) >= m_limits.maxConnections)
            drop(&m_connections.front());
        socket->setParent(this);
        m_connections.push_back(Connection{socket, {}, false, false, false});
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
            if (Connection *connection = find(socket))
                read(connection);
        });
        connect(socket, &QTcpSocket::bytesWritten, socket, [this, socket] {
            if (Connection *connection = find(socket))
                written(connection);
        });
        connect(socket, &QTcpSocket::disconnected, socket, [this, socket] {
            if (Connection *connection = find(socket))
                drop(connection);
        });
        // A request that does not finish in time is dropped; nobody waits for it.
        dropWhenStalled(socket);
    }
}

void GoogleLoopbackServer::drop(Connection *connection)
{
    QPointer<QTcpSocket> socket = connection->socket;
    m_connections.remove_if([connection](const Connection &c) { return &c == connection; });
    if (socket) {
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
    }
    if (m_deleteWhenIdle && m_connections.empty())
        deleteLater();
}

void GoogleLoopbackServer::read(Connection *connection)
{
    if (connection->answered || connection->awaitingDecision) {
        connection->socket->readAll(); // one request per connection; the rest is ignored
        return;
    }
    connection->buffer += connection->socket->read(m_limits.maxRequestBytes + 4 - connection->buffer.size());
    const qsizetype end = connection->buffer.indexOf("\r\n\r\n");
    if (end < 0) {
        if (connection->buffer.size() > m_limits.maxRequestBytes)
            answer(connection, 431, "Request Header Fields Too Large", {});
        return;
    }
    handleRequest(connection, connection->buffer.left(end));
}

void GoogleLoopbackServer::handleRequest(Connection *connection, const QByteArray &head)
{
    const QByteArray requestLine = head.left(head.indexOf("\r\n") < 0 ? head.size() : head.indexOf("\r\n"));
    const QList<QByteArray> parts = requestLine.split(' ');
    if (parts.size() != 3 || parts.at(0).isEmpty() || !parts.at(2).startsWith("HTTP/1.")) {
        answer(connection, 400, "Bad Request", {});
        return;
    }
    if (parts.at(0) != "GET") {
        // The browser only ever navigates here; nothing else is answered.
        answer(connection, 405, "Method Not Allowed", {}, "Allow: GET\r\n");
        return;
    }
    const std::optional<Target> target = parseTarget(parts.at(1));
    if (!target) {
        answer(connection, 400, "Bad Request", {});
        return;
    }
    const QString &path = target->path;
    const bool rootPath = path.isEmpty() || path == QLatin1String("/");
    if (!rootPath && path != QLatin1String("/callback")) {
        answer(connection, 200, "OK", {});
        return;
    }
    if (target->idToken) {
        if (!issuedForThisSignIn(*target->idToken)) {
            // Any page on this machine can call this address; a token of its own
            // must not end (and so cancel) the sign-in the user is going through.
            logLine(QStringLiteral("[Google] Ignored an identity token that was not issued for this sign-in"));
            answer(connection, 200, "OK", GoogleSignInPages::failurePage(m_logoUrl));
        } else if (m_finished) {
            // The sign-in has already taken a token (or ended); this one is not used.
            answer(connection, 200, "OK", GoogleSignInPages::failurePage(m_logoUrl));
        } else {
            // Answered once the app has decided about it (answerToken). Nothing
            // else is taken from now on, and the port is free for the next sign-in.
            connection->awaitingDecision = true;
            connection->buffer.clear();
            stopListening();
            complete(target->idToken);
        }
    } else if (rootPath) {
        answer(connection, 200, "OK", GoogleSignInPages::completionPage(m_logoUrl));
    } else {
        // "/callback" without a token: the sign-in ends with nothing.
        connection->endsWithNothing = true;
        answer(connection, 200, "OK", GoogleSignInPages::failurePage(m_logoUrl));
    }
}

bool GoogleLoopbackServer::issuedForThisSignIn(const QString &token) const
{
    return IdTokenClaims::nonce(token) == m_expectedNonce;
}

void GoogleLoopbackServer::answer(Connection *connection, int status, const QByteArray &reason, const QByteArray &body,
                                  const QByteArray &extraHeaders)
{
    connection->answered = true;
    connection->buffer.clear();
    QByteArray response = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason + "\r\n";
    if (!body.isEmpty())
        response += "Content-Type: text/html; charset=utf-8\r\n";
    response += extraHeaders;
    response += "Content-Length: " + QByteArray::number(body.size()) + "\r\n"
        // The address of the success page carries the token: keep it out of
        // caches and out of the logo request's Referer.
        + "Cache-Control: no-store\r\n"
        + "Referrer-Policy: no-referrer\r\n"
        + "Connection: close\r\n\r\n" + body;
    connection->socket->write(response);
}

void GoogleLoopbackServer::written(Connection *connection)
{
    if (!connection->answered || connection->socket->bytesToWrite() > 0)
        return;
    // The answer has been sent completely: only now does it count.
    const bool endsWithNothing = connection->endsWithNothing;
    connection->endsWithNothing = false;
    connection->socket->disconnectFromHost();
    if (endsWithNothing)
        complete(std::nullopt);
}

void GoogleLoopbackServer::complete(std::optional<QString> token)
{
    if (m_finished)
        return;
    m_finished = true;
    m_timeLimit.stop();
    // Reported from the event loop, never from inside a socket's signal, so
    // the receiver may close and delete this server at once.
    QTimer::singleShot(0, this, [this, token = std::move(token)] { Q_EMIT finished(token); });
}

} // namespace quorvane
