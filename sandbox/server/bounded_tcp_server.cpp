#include "sandbox/server/bounded_tcp_server.h"

#include <QTcpSocket>
#include <QTimer>

#include <sys/socket.h>

namespace quorvane::sandbox {

namespace {

const char *const kReceivedProperty = "qv_request_bytes";
const char *const kCloseProperty = "qv_close_after_answer";
const char *const kHeadDoneProperty = "qv_head_done";

// The Content-Length announced in a request head, or -1.
qint64 announcedLength(const QByteArray &head)
{
    const QByteArray lower = head.toLower();
    const qsizetype at = lower.indexOf("\ncontent-length:");
    if (at < 0)
        return -1;
    qsizetype end = lower.indexOf('\n', at + 1);
    if (end < 0)
        end = lower.size();
    bool ok = false;
    const qint64 value = lower.mid(at + 16, end - at - 16).trimmed().toLongLong(&ok);
    return ok ? value : -1;
}

} // namespace

// Whether a request head asks to close the connection after the answer.
bool asksToClose(const QByteArray &head)
{
    const QByteArray lower = head.toLower();
    const qsizetype at = lower.indexOf("\nconnection:");
    if (at < 0)
        return false;
    const qsizetype end = lower.indexOf('\n', at + 1);
    return lower.mid(at + 12, end < 0 ? -1 : end - at - 12).contains("close");
}

BoundedTcpServer::BoundedTcpServer(qint64 maxRequestBytes, int idleLimitMs, QObject *parent)
    : QTcpServer(parent)
    , m_maxRequestBytes(maxRequestBytes)
    , m_idleLimitMs(idleLimitMs)
{
}

void BoundedTcpServer::incomingConnection(qintptr handle)
{
    auto *socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(handle)) {
        delete socket;
        return;
    }
    // Connected before the HTTP server connects its own handler, so this runs
    // first for every chunk that arrives.
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] { inspect(socket); });
    // Runs while the connection waits for a request or for the rest of a
    // request head; new bytes alone do not restart it, so a head sent a byte
    // at a time is cut off too.
    auto *idle = new QTimer(socket);
    idle->setObjectName(QStringLiteral("idleLimit"));
    idle->setSingleShot(true);
    connect(idle, &QTimer::timeout, socket, [socket] { socket->abort(); });
    idle->start(m_idleLimitMs);
    connect(socket, &QTcpSocket::bytesWritten, this, [this, socket] {
        if (socket->bytesToWrite() == 0)
            answered(socket);
    });
    addPendingConnection(socket);
}

void BoundedTcpServer::inspect(QTcpSocket *socket)
{
    // The HTTP server reads a request inside a socket transaction that it
    // commits once the request is complete; no transaction means a new request.
    qint64 received = socket->isTransactionStarted() ? socket->property(kReceivedProperty).toLongLong() : 0;
    if (received == 0)
        socket->setProperty(kHeadDoneProperty, false);
    if (!socket->property(kHeadDoneProperty).toBool()) {
        const QByteArray head = socket->peek(16 * 1024);
        if (announcedLength(head) > m_maxRequestBytes) {
            refuse(socket);
            return;
        }
        const qsizetype end = head.indexOf("\r\n\r\n");
        if (end >= 0) {
            // The head is complete: the request is under way, however long
            // its answer takes.
            socket->setProperty(kHeadDoneProperty, true);
            socket->setProperty(kCloseProperty, asksToClose(head.left(end)));
            if (auto *idle = socket->findChild<QTimer *>(QStringLiteral("idleLimit")))
                idle->stop();
        }
    }
    received += socket->bytesAvailable();
    socket->setProperty(kReceivedProperty, received);
    if (received > m_maxRequestBytes + 64 * 1024)
        refuse(socket);
}

void BoundedTcpServer::answered(QTcpSocket *socket)
{
    if (!socket->property(kHeadDoneProperty).toBool())
        return;
    socket->setProperty(kHeadDoneProperty, false);
    if (socket->property(kCloseProperty).toBool()) {
        socket->disconnectFromHost();
        return;
    }
    if (auto *idle = socket->findChild<QTimer *>(QStringLiteral("idleLimit")))
        idle->start(m_idleLimitMs);
}

void BoundedTcpServer::refuse(QTcpSocket *socket)
{
    disconnect(socket, &QTcpSocket::readyRead, nullptr, nullptr);
    if (socket->isTransactionStarted())
        socket->commitTransaction();
    socket->readAll();
    const QByteArray body = R"({"success":false,"data":{"message":"The request is too large."}})";
    socket->write("HTTP/1.1 413 Payload Too Large\r\n"
                  "Content-Type: application/json; charset=UTF-8\r\n"
                  "Connection: close\r\n"
                  "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body);
    socket->flush();
    // Closing while the client still sends would reset the connection and
    // lose the answer: stop sending, swallow the rest, and close a little later.
    ::shutdown(static_cast<int>(socket->socketDescriptor()), SHUT_WR);
    connect(socket, &QTcpSocket::readyRead, socket, [socket] { socket->readAll(); });
    QTimer::singleShot(5000, socket, [socket] { socket->abort(); });
}

} // namespace quorvane::sandbox
