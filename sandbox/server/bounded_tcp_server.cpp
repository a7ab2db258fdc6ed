#include "sandbox/server/bounded_tcp_server.h"

#include <QTcpSocket>
#include <QTimer>

#include <sys/socket.h>

namespace quorvane::sandbox {

namespace {

const char *const kReceivedProperty = "qv_request_bytes";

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

BoundedTcpServer::BoundedTcpServer(qint64 maxRequestBytes, QObject *parent)
    : QTcpServer(parent)
    , m_maxRequestBytes(maxRequestBytes)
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
    addPendingConnection(socket);
}

void BoundedTcpServer::inspect(QTcpSocket *socket)
{
    // The HTTP server reads a request inside a socket transaction that it
    // commits once the request is complete; no transaction means a new request.
    qint64 received = socket->isTransactionStarted() ? socket->property(kReceivedProperty).toLongLong() : 0;
    if (received == 0) {
        const QByteArray head = socket->peek(16 * 1024);
        if (announcedLength(head) > m_maxRequestBytes) {
            refuse(socket);
            return;
        }
    }
    received += socket->bytesAvailable();
    socket->setProperty(kReceivedProperty, received);
    if (received > m_maxRequestBytes + 64 * 1024)
        refuse(socket);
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
