/*
 * A loopback HTTP/1.1 server for tests that records every request it parses and answers each from
 * a FIFO queue, then from a responder callback, then from a default reply. Each accepted socket
 * gets a shared buffer. read() cuts as many complete requests from it as it holds, using the blank
 * line and Content-Length. It then either sends the chosen reply through respond() or parks it in
 * the held list until releaseHeld(). Replies can be delayed, split between head and body, dropped
 * or sent raw, all from the event loop without blocking.
 */
#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

#include <deque>
#include <vector>
#include <functional>
#include <memory>

namespace quorvane::testing {

// One request exactly as it arrived.
struct RecordedRequest
{
    QByteArray method;
    QByteArray path;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;

    bool hasHeader(const QByteArray &name) const
    {
        for (const auto &[key, value] : headers) {
            // Names match case-insensitively, and repeated headers stay in arrival order.
            if (key.compare(name, Qt::CaseInsensitive) == 0)
                return true;
        }
        return false;
    }

    QByteArray header(const QByteArray &name) const
    {
        // Returns the first match's value. An absent header and an empty value both give an empty
        // array, so use hasHeader to tell them apart.
        for (const auto &[key, value] : headers) {
            if (key.compare(name, Qt::CaseInsensitive) == 0)
                return value;
        }
        return {};
    }

    // The form fields of an urlencoded body, decoded, in the order sent.
    QList<QPair<QString, QString>> formFields() const
    {
        QList<QPair<QString, QString>> fields;
        // Without this check, splitting an empty body would yield one empty field.
        if (body.isEmpty())
            return fields;
        for (const QByteArray &pair : body.split('&')) {
            const qsizetype eq = pair.indexOf('=');
            auto decode = [](QByteArray part) {
                // '+' becomes a space before percent-decoding, so "%2B" still decodes to '+'. For
                // example, "b+c=%2F" gives ("b c", "/").
                part.replace('+', ' ');
                return QString::fromUtf8(QByteArray::fromPercentEncoding(part));
            };
            // A pair with no '=' gets a null value.
            fields.append({decode(pair.left(eq)), eq < 0 ? QString() : decode(pair.mid(eq + 1))});
        }
        return fields;
    }
};

// What the server answers to one request.
struct ScriptedReply
{
    int status = 200;
    QByteArray body;
    // Wait before the status line and headers are sent.
    int delayMs = 0;
    // Wait after the headers before the body is sent.
    int bodyDelayMs = 0;
    // Close the connection without answering.
    bool dropConnection = false;
    // Kept back until the test calls releaseHeld: answers in any order without timers.
    bool held = false;
    // When set, written verbatim instead of a well-formed response.
    QByteArray raw;
    // More header lines ("Name: value"), sent after Content-Length.
    QList<QByteArray> extraHeaders;

    // Only the status and body are set; there is no delay and the reply is neither held nor
    // dropped.
    static ScriptedReply json(QByteArray body, int status = 200)
    {
        ScriptedReply reply;
        reply.status = status;
        reply.body = std::move(body);
        return reply;
    }
};

// A small HTTP/1.1 server on 127.0.0.1 (a free port) that records every
// request byte for byte and answers from a script: queued replies in order,
// then the default reply.
class ScriptedHttpServer final
{
public:
    ScriptedHttpServer()
    {
        // Port 0 lets the system choose a free port. Failure shows only through isListening().
        m_server.listen(QHostAddress::LocalHost, 0);
        // The server object is the context, so the connection ends when the server is destroyed.
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] { accept(); });
        m_defaultReply = ScriptedReply::json(R"({"success":true,"data":{}})");
    }

    ScriptedHttpServer(const ScriptedHttpServer &) = delete;
    ScriptedHttpServer &operator=(const ScriptedHttpServer &) = delete;

    bool isListening() const { return m_server.isListening(); }
    quint16 port() const { return m_server.serverPort(); }
    QUrl endpoint() const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1/wp-admin/admin-ajax.php").arg(port()));
    }

    // Queued replies are used in the order requests arrive across all connections, ahead of any
    // responder.
    void enqueue(ScriptedReply reply) { m_queue.push_back(std::move(reply)); }
    void enqueueJson(QByteArray body, int status = 200) { enqueue(ScriptedReply::json(std::move(body), status)); }
    void setDefaultReply(ScriptedReply reply) { m_defaultReply = std::move(reply); }
    // Answers every request not covered by the queue from its content.
    void setResponder(std::function<ScriptedReply(const RecordedRequest &)> responder)
    {
        m_responder = std::move(responder);
    }

    const QList<RecordedRequest> &requests() const { return m_requests; }
    qsizetype requestCount() const { return m_requests.size(); }
    // Returns a copy, or an empty request when nothing has been recorded.
    RecordedRequest lastRequest() const { return m_requests.isEmpty() ? RecordedRequest{} : m_requests.last(); }
    void clearRequests() { m_requests.clear(); }
    // Connections accepted so far.
    int connectionCount() const { return m_connections; }
    // Replies kept back (`held`), in the order their requests came.
    qsizetype heldCount() const { return qsizetype(m_held.size()); }
    // Sends the held reply at this place in that order and forgets it.
    void releaseHeld(qsizetype index)
    {
        // An out-of-range index is ignored.
        if (index < 0 || index >= heldCount())
            return;
        // The entry is copied before it is erased. respond() skips the reply if the socket has
        // since been deleted.
        auto [socket, reply] = m_held.at(std::size_t(index));
        m_held.erase(m_held.begin() + index);
        reply.held = false;
        respond(socket, reply);
    }

private:
    struct Connection
    {
        // The readyRead lambda holds the shared pointer, so the buffer lives as long as that
        // connection's handler.
        QPointer<QTcpSocket> socket;
        QByteArray buffer;
    };

    void accept()
    {
        // A single newConnection signal can cover several pending sockets, so they are all drained
        // here.
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            ++m_connections;
            auto connection = std::make_shared<Connection>();
            connection->socket = socket;
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, connection] { read(*connection); });
            // After a disconnect the socket is deleted, and the QPointer then becomes null for
            // late or held replies.
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    }

    void read(Connection &connection)
    {
        // Bytes accumulate because one request can arrive over several reads.
        connection.buffer += connection.socket->readAll();
        // The loop serves several pipelined requests that arrive in one read.
        for (;;) {
            const qsizetype headerEnd = connection.buffer.indexOf("\r\n\r\n");
            if (headerEnd < 0)
                return;
            RecordedRequest request;
            const QList<QByteArray> lines = connection.buffer.left(headerEnd).split('\n');
            // Trimming drops the '\r' left by splitting the head on '\n'.
            const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
            request.method = requestLine.value(0);
            request.path = requestLine.value(1);
            // With no Content-Length the request has no body.
            qsizetype length = 0;
            for (qsizetype i = 1; i < lines.size(); ++i) {
                const QByteArray line = lines.at(i).trimmed();
                const qsizetype colon = line.indexOf(':');
                if (colon < 0)
                    continue;
                const QByteArray name = line.left(colon).trimmed();
                const QByteArray value = line.mid(colon + 1).trimmed();
                request.headers.append({name, value});
                if (name.compare("Content-Length", Qt::CaseInsensitive) == 0)
                    length = value.toLongLong();
            }
            // For example, a head ending at 100 with Content-Length 5 waits until the buffer holds
            // 109 bytes.
            if (connection.buffer.size() < headerEnd + 4 + length)
                return;
            request.body = connection.buffer.mid(headerEnd + 4, length);
            // Removing the consumed bytes leaves the next request at the front of the buffer.
            connection.buffer.remove(0, headerEnd + 4 + length);
            m_requests.append(request);
            ScriptedReply reply = m_defaultReply;
            if (!m_queue.empty()) {
                reply = m_queue.front();
                m_queue.pop_front();
            } else if (m_responder) {
                reply = m_responder(request);
            }
            // Held replies keep the order their requests came in, which is what releaseHeld
            // indexes.
            if (reply.held)
                m_held.emplace_back(connection.socket, reply);
            else
                respond(connection.socket, reply);
        }
    }

    static void respond(QPointer<QTcpSocket> socket, const ScriptedReply &reply)
    {
        const auto sendHead = [socket, reply] {
            if (!socket)
                return;
            // A dropped connection takes precedence over raw bytes and the normal response.
            if (reply.dropConnection) {
                socket->abort();
                return;
            }
            // Raw bytes are followed by a graceful close, so the client sees the end of the data.
            if (!reply.raw.isEmpty()) {
                socket->write(reply.raw);
                socket->disconnectFromHost();
                return;
            }
            // Content-Length comes from the body size, and the reason phrase is always "Scripted".
            QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + " Scripted\r\n"
                + "Content-Type: application/json\r\n"
                + "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
            for (const QByteArray &line : reply.extraHeaders)
                head += line + "\r\n";
            head += "\r\n";
            socket->write(head);
            const auto sendBody = [socket, body = reply.body] {
                if (socket)
                    socket->write(body);
            };
            // The timers use the socket as their context, so a socket deleted meanwhile cancels
            // the pending write.
            if (reply.bodyDelayMs > 0)
                QTimer::singleShot(reply.bodyDelayMs, socket.data(), sendBody);
            else
                sendBody();
        };
        if (reply.delayMs > 0)
            QTimer::singleShot(reply.delayMs, socket.data(), sendHead);
        else
            sendHead();
    }

    QTcpServer m_server;
    std::deque<ScriptedReply> m_queue;
    ScriptedReply m_defaultReply;
    std::function<ScriptedReply(const RecordedRequest &)> m_responder;
    QList<RecordedRequest> m_requests;
    // Each held reply is kept with the socket it must be written to.
    std::vector<std::pair<QPointer<QTcpSocket>, ScriptedReply>> m_held;
    int m_connections = 0;
};

} // namespace quorvane::testing
