#pragma once

#include <QTcpServer>

class QTcpSocket;

namespace quorvane::sandbox {

// A listening socket that refuses requests larger than a limit before the HTTP
// server has buffered them: the HTTP server keeps a whole request in memory.
// It watches each connection ahead of the HTTP server and, once a request is
// too large, answers with a refusal envelope and closes the connection.
class BoundedTcpServer final : public QTcpServer
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BoundedTcpServer)

public:
    explicit BoundedTcpServer(qint64 maxRequestBytes, QObject *parent = nullptr);

protected:
    void incomingConnection(qintptr handle) override;

private:
    void inspect(QTcpSocket *socket);
    void refuse(QTcpSocket *socket);

    qint64 m_maxRequestBytes;
};

} // namespace quorvane::sandbox
