#pragma once

#include <QTcpServer>

class QTcpSocket;

namespace quorvane::sandbox {

// A listening socket that refuses requests larger than a limit before the HTTP
// server has buffered them: the HTTP server keeps a whole request in memory.
// It watches each connection ahead of the HTTP server and, once a request is
// too large, answers with a refusal envelope and closes the connection.
//
// It also closes a connection that sits idle, or whose request head has not
// arrived completely, for `idleLimitMs` (a half-sent request would otherwise
// hold its socket forever), and closes a connection after the answer to a
// request that asked for that with "Connection: close".
class BoundedTcpServer final : public QTcpServer
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BoundedTcpServer)

public:
    BoundedTcpServer(qint64 maxRequestBytes, int idleLimitMs, QObject *parent = nullptr);

protected:
    void incomingConnection(qintptr handle) override;

private:
    void inspect(QTcpSocket *socket);
    void refuse(QTcpSocket *socket);
    void answered(QTcpSocket *socket);

    qint64 m_maxRequestBytes;
    int m_idleLimitMs;
};

} // namespace quorvane::sandbox
