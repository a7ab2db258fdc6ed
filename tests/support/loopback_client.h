#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QTcpSocket>
#include <QTest>

#include <memory>

namespace quorvane::testing {

// A raw HTTP/1.1 client for the loopback server, driven from the event loop
// (the server runs on the same thread, so nothing here may block).
class LoopbackClient final
{
public:
    struct Response
    {
        bool complete = false; // the server closed the connection after answering
        int status = 0;
        QByteArray head;
        QByteArray body;
        QByteArray header(const QByteArray &name) const
        {
            for (const QByteArray &line : head.split('\n')) {
                const qsizetype colon = line.indexOf(':');
                if (colon > 0 && line.left(colon).trimmed().compare(name, Qt::CaseInsensitive) == 0)
                    return line.mid(colon + 1).trimmed();
            }
            return {};
        }
    };

    explicit LoopbackClient(quint16 port = 8420)
        : m_port(port)
    {
    }

    // Connects and writes the bytes without waiting for anything.
    std::unique_ptr<QTcpSocket> send(const QByteArray &bytes) const
    {
        auto socket = std::make_unique<QTcpSocket>();
        socket->connectToHost(QHostAddress::LocalHost, m_port);
        socket->write(bytes);
        return socket;
    }

    static QByteArray getRequest(const QByteArray &target)
    {
        return "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1:8420\r\nUser-Agent: test\r\n\r\n";
    }

    // Waits until the server has answered and closed the connection.
    static Response collect(QTcpSocket &socket, int timeoutMs = 5000)
    {
        QByteArray data;
        const bool closed = QTest::qWaitFor(
            [&] {
                data += socket.readAll();
                return socket.state() == QAbstractSocket::UnconnectedState && data.size() > 0;
            },
            timeoutMs);
        data += socket.readAll();
        Response response;
        response.complete = closed;
        const qsizetype end = data.indexOf("\r\n\r\n");
        response.head = end < 0 ? data : data.left(end);
        response.body = end < 0 ? QByteArray() : data.mid(end + 4);
        const QList<QByteArray> statusLine = response.head.left(response.head.indexOf("\r\n")).split(' ');
        response.status = statusLine.value(1).toInt();
        return response;
    }

    Response get(const QByteArray &target) const
    {
        auto socket = send(getRequest(target));
        return collect(*socket);
    }

private:
    quint16 m_port;
};

} // namespace quorvane::testing
