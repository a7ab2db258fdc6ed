#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTcpServer>
#include <QTimer>

#include <chrono>
#include <list>
#include <optional>

class QTcpSocket;

namespace quorvane {

// What became of the token the browser brought, as its page tells the user.
enum class GoogleSignInOutcome { SignedIn, CodeRequired, Refused };

// The small HTTP server on the loopback interface that receives Google's
// identity token during one desktop sign-in. It answers each request by its
// path (the completion page, the failure page or an empty body) and holds one
// result that is completed at most once: with the token of a request that
// carries one issued for this sign-in (its `nonce` claim equals ours), with
// nothing for a "/callback" without a token, or with nothing when the time
// limit passes. A token issued for anything else is logged, answered with the
// failure page and otherwise ignored; only GET is answered (405 otherwise).
// `finished` is emitted once, from the event loop.
//
// The request that brought the token is left unanswered until the app has
// decided about it (`answerToken`): the browser must not say "signed in"
// while the app may still refuse the sign-in.
//
// Every connection is handled on its own and bounded in size and time, so a
// malformed, oversized or stalled request cannot hold up the browser's.
class GoogleLoopbackServer final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(GoogleLoopbackServer)

public:
    struct Limits
    {
        // The whole sign-in, from listen to result.
        std::chrono::milliseconds timeLimit{180000};
        // One connection, from accept until its answer is written; the
        // request that brought the token is exempt while the app decides,
        // and gets this long again to take its answer.
        std::chrono::milliseconds requestTimeLimit{10000};
        // The request line and headers together.
        qsizetype maxRequestBytes = 32 * 1024;
        // Open connections; beyond it the oldest is dropped.
        int maxConnections = 32;
    };

    GoogleLoopbackServer(QString expectedNonce, QString logoUrl, Limits limits, QObject *parent = nullptr);
    ~GoogleLoopbackServer() override;

    // Listens on 127.0.0.1 at `port` and starts the time limit. False when the
    // port cannot be bound.
    bool listen(quint16 port);
    // Stops accepting, drops every open connection and frees the port.
    void close();
    // Shows the browser the page for what became of its token. Once only.
    void answerToken(GoogleSignInOutcome outcome);
    // Deletes the server (from the event loop) once no connection is open,
    // so that an answer still being written reaches the browser.
    void deleteWhenIdle();

    bool isListening() const { return m_server.isListening(); }
    bool isFinished() const { return m_finished; }
    int openConnections() const { return static_cast<int>(m_connections.size()); }

Q_SIGNALS:
    // The result: the identity token, or nothing.
    void finished(std::optional<QString> token);

private:
    struct Connection
    {
        QPointer<QTcpSocket> socket;
        QByteArray buffer;
        bool answered = false;
        // Its answer, once sent completely, ends the sign-in with nothing.
        bool endsWithNothing = false;
        // It brought the token and waits for the app's decision.
        bool awaitingDecision = false;
    };

    void accept();
    void read(Connection *connection);
    void answer(Connection *connection, int status, const QByteArray &reason, const QByteArray &body,
                const QByteArray &extraHeaders = {});
    bool issuedForThisSignIn(const QString &token) const;
    void written(Connection *connection);
    void drop(Connection *connection);
    void handleRequest(Connection *connection, const QByteArray &head);
    void complete(std::optional<QString> token);
    Connection *find(QTcpSocket *socket);
    Connection *awaitingDecision();
    // Stops accepting and frees the port; only the request that brought the
    // token stays open, waiting for its answer.
    void stopListening();
    void dropWhenStalled(QTcpSocket *socket);

    QTcpServer m_server;
    QString m_expectedNonce;
    QString m_logoUrl;
    Limits m_limits;
    QTimer m_timeLimit;
    std::list<Connection> m_connections;
    bool m_finished = false;
    bool m_deleteWhenIdle = false;
};

} // namespace quorvane
