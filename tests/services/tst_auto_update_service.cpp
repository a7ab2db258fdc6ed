/*
 * Runs AutoUpdateService end to end against real local HTTP servers: the sandbox server, a
 * scripted server, and a streaming server defined here, with fakes for app info and URL opening.
 * The user prompt is replaced by recordPrompt, which counts calls in the global g_prompt and
 * returns its preset answer. init resets that record and the opener before each test. Each test
 * points the service at a server through QUORVANE_PANEL_BASE_URL and sets the running version. It
 * then runs check(), which awaits one checkForUpdate to its end, and inspects the prompt count,
 * the offer, the opened addresses and what the servers received.
 */
#include "fakes/fake_app_info.h"
#include "fakes/fake_url_opener.h"
#include "sandbox/server/sandbox_server.h"
#include "services/auto_update_service.h"
#include "support/scripted_http_server.h"
#include "support/test_helpers.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

using namespace quorvane;
using namespace quorvane::testing;

namespace {

// asked counts prompts, offer keeps the latest one shown, and answer is what the prompt returns;
// true stands for accepting the update.
struct PromptRecord
{
    int asked = 0;
    UpdateOffer offer;
    bool answer = true;
};
// This record is global because recordPrompt is handed to the service as a plain function. init
// resets it so counts never carry over between rows.
PromptRecord g_prompt;

// The context argument is ignored; only the offer and the call itself are recorded.
QCoro::Task<bool> recordPrompt(QObject *, UpdateOffer offer)
{
    ++g_prompt.asked;
    g_prompt.offer = offer;
    co_return g_prompt.answer;
}

// A valid manifest of exactly `size` bytes: white space before its closing brace.
QByteArray padded(const QByteArray &manifest, qint64 size)
{
    // chopped(1) drops the closing brace, and spaces fill the gap. For example, a 45-byte manifest
    // padded to 50 bytes becomes 44 bytes, then 5 spaces, then '}'.
    QByteArray body = manifest.chopped(1);
    body.append(QByteArray(size - body.size() - 1, ' '));
    body.append('}');
    return body;
}

// Answers every request with a valid manifest of `size` bytes, written as fast
// as the client takes it (with or without a Content-Length), and counts what
// the connection accepted before the client closed it.
class StreamingManifestServer final
{
public:
    StreamingManifestServer(qint64 size, bool declareLength)
        : m_size(size)
        , m_declareLength(declareLength)
    {
        // Port 0 lets the system pick a free loopback port, which port() reads back. Every pending
        // connection is served.
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection())
                serve(socket);
        });
    }

    quint16 port() const { return m_server.serverPort(); }
    qint64 written() const { return m_written; }
    bool closedByClient() const { return m_closedByClient; }
    // The server is done once the client has closed early or every byte has been accepted by the
    // socket; QTRY_VERIFY polls this.
    bool finished() const { return m_closedByClient || m_written >= m_size; }

private:
    void serve(QTcpSocket *socket)
    {
        // Each socket deletes itself on disconnect, and the lambdas use it as context, so they go
        // with it.
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
            m_request += socket->readAll();
            // Request bytes pile up until the blank line that ends the headers. m_started makes
            // the reply start only once, and later reads are ignored.
            if (!m_request.contains("\r\n\r\n") || m_started)
                return;
            m_started = true;
            // Connection: close is sent. Without a Content-Length, the body ends only when the
            // server disconnects.
            QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n";
            if (m_declareLength)
                head += "Content-Length: " + QByteArray::number(m_size) + "\r\n";
            socket->write(head + "\r\n");
            writeMore(socket);
        });
        // bytesWritten reports bytes handed on by the socket. Each report refills the buffer, so
        // sending keeps pace with how fast the client reads.
        QObject::connect(socket, &QTcpSocket::bytesWritten, socket, [this, socket](qint64 bytes) {
            m_written += bytes;
            writeMore(socket);
        });
        QObject::connect(socket, &QTcpSocket::errorOccurred, socket, [this, socket] {
            // An error while bytes are still unqueued or unsent means the client closed before the
            // end. An error after everything went out is not counted as a close.
            if (m_queued < m_size || socket->bytesToWrite() > 0)
                m_closedByClient = true;
        });
    }

    void writeMore(QTcpSocket *socket)
    {
        // The socket buffer is kept below 256 KiB pending, so a slow reader never makes the server
        // queue the whole body at once.
        constexpr qint64 chunk = 256 * 1024;
        while (socket->bytesToWrite() < chunk && m_queued < m_size) {
            const QByteArray start = "{\"version\":\"2.0.0\",\"url\":\"https://dl.test/q\"";
            QByteArray piece;
            // Only the first piece starts with the JSON head. room subtracts the head's length, so
            // each piece is a full chunk or the remainder.
            if (m_queued == 0)
                piece = start;
            const qint64 room = qMin(chunk, m_size - m_queued) - piece.size();
            piece.append(QByteArray(room, ' '));
            // The last byte of the final piece becomes '}'. At 48 MiB that is the 192nd piece of
            // 256 KiB.
            if (m_queued + piece.size() == m_size)
                piece[piece.size() - 1] = '}';
            m_queued += piece.size();
            socket->write(piece);
        }
        // The server disconnects only after everything is queued and flushed, which marks the
        // body's end when no length is declared.
        if (m_queued >= m_size && socket->bytesToWrite() == 0)
            socket->disconnectFromHost();
    }

    QTcpServer m_server;
    qint64 m_size;
    bool m_declareLength;
    QByteArray m_request;
    bool m_started = false;
    // m_queued counts bytes passed to write and m_written counts bytes the socket reports as
    // written, so m_written never exceeds m_queued.
    qint64 m_queued = 0;
    qint64 m_written = 0;
    bool m_closedByClient = false;
};

} // namespace

class TestAutoUpdateService : public QObject
{
    Q_OBJECT

private:
    FakeAppInfo m_appInfo;
    FakeUrlOpener m_opener;
    QObject m_context;

    // A fresh service is built for each call, so nothing carries over between checks. The call
    // awaits the whole check, so assertions that follow see its final effects.
    void check(std::chrono::milliseconds timeout = std::chrono::milliseconds(2000))
    {
        AutoUpdateService service(&m_appInfo, &m_opener, &recordPrompt, timeout);
        testing::await(service.checkForUpdate(QPointer<QObject>(&m_context)));
    }

private Q_SLOTS:
    void init()
    {
        // The answer goes back to true, and the opener's record of opened addresses is cleared.
        g_prompt = PromptRecord{};
        m_opener = FakeUrlOpener{};
    }

    // Against the sandbox's own manifest.
    void sandboxManifest_data()
    {
        QTest::addColumn<QString>("published");
        QTest::addColumn<QString>("running");
        QTest::addColumn<bool>("offered");
        QTest::newRow("newer") << "1.5.0" << "1.4.9" << true;
        QTest::newRow("same") << "1.4.2" << "1.4.2" << false;
        QTest::newRow("four parts") << "1.4.2.7" << "1.4.2" << false;
        QTest::newRow("major") << "2" << "1.9.9" << true;
        QTest::newRow("older") << "1.0.0" << "1.4.2" << false;
    }

    void sandboxManifest()
    {
        QFETCH(QString, published);
        QFETCH(QString, running);
        QFETCH(bool, offered);
        sandbox::SandboxOptions options;
        // Port 0 lets the sandbox choose a free port, and baseUrl() reports it.
        options.port = 0;
        options.quiet = true;
        options.publishedVersion = published;
        sandbox::SandboxServer server(options);
        QVERIFY(server.start());
        const QString base = server.baseUrl().toString();
        qputenv("QUORVANE_PANEL_BASE_URL", base.toUtf8());
        m_appInfo.setVersion(running);
        check();
        QCOMPARE(g_prompt.asked, offered ? 1 : 0);
        if (!offered) {
            QVERIFY(m_opener.opened().isEmpty());
            return;
        }
        QCOMPARE(g_prompt.offer.latestVersion, published);
        QCOMPARE(g_prompt.offer.runningVersion, running);
        // "Update Now" opens this OS's address.
        QCOMPARE(m_opener.opened(), (QList<QUrl>{QUrl(base + QStringLiteral("/download?os=linux"))}));

        // "Later" opens nothing, and the offer comes again next time.
        g_prompt.answer = false;
        // With the answer now false, the prompt comes a second time while the opened list stays at
        // its one earlier entry.
        check();
        QCOMPARE(g_prompt.asked, 2);
        QCOMPARE(m_opener.opened().size(), 1);
    }

    void sandboxWithoutManifest()
    {
        sandbox::SandboxOptions options;
        options.port = 0;
        options.quiet = true;
        options.publishedVersion = QStringLiteral("9.0.0");
        sandbox::SandboxServer server(options);
        QVERIFY(server.start());
        // The sandbox has no manifest under this path: 404.
        qputenv("QUORVANE_PANEL_BASE_URL", (server.baseUrl().toString() + QStringLiteral("/nothing")).toUtf8());
        m_appInfo.setVersion(QStringLiteral("1.0.0"));
        check();
        // A 404 from the sandbox ends the check without a prompt, even though 9.0.0 would be
        // newer.
        QCOMPARE(g_prompt.asked, 0);
    }

    void scriptedManifest_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("delayMs");
        QTest::addColumn<int>("bodyDelayMs");
        QTest::addColumn<bool>("offered");
        const QByteArray good = "{\"version\":\"2.0.0\",\"url\":\"https://dl.test/q\"}";
        QTest::newRow("ok") << 200 << good << 0 << 0 << true;
        QTest::newRow("304") << 304 << QByteArray() << 0 << 0 << false;
        QTest::newRow("404") << 404 << good << 0 << 0 << false;
        QTest::newRow("500") << 500 << good << 0 << 0 << false;
        // Both slow rows wait 1500 ms, past the 500 ms timeout scriptedManifest passes, so they
        // must end in a timeout rather than an offer.
        QTest::newRow("slow to answer") << 200 << good << 1500 << 0 << false;
        QTest::newRow("slow body") << 200 << good << 0 << 1500 << false;
        QTest::newRow("not json") << 200 << QByteArray("<html>") << 0 << 0 << false;
        QTest::newRow("array") << 200 << QByteArray("[]") << 0 << 0 << false;
        QTest::newRow("version a number") << 200 << QByteArray("{\"version\":2,\"url\":\"https://dl.test/q\"}") << 0 << 0 << false;
        QTest::newRow("no address") << 200 << QByteArray("{\"version\":\"2.0.0\"}") << 0 << 0 << false;
        QTest::newRow("empty version") << 200 << QByteArray("{\"version\":\"\",\"url\":\"https://dl.test/q\"}") << 0 << 0 << false;
        // A manifest is a few hundred bytes: 64 KiB is the most that is read.
        QTest::newRow("64 KiB") << 200 << padded(good, AutoUpdateCheck::maxManifestBytes) << 0 << 0 << true;
        // The cap is inclusive: exactly maxManifestBytes is still offered, and one byte more is
        // refused.
        QTest::newRow("one byte more") << 200 << padded(good, AutoUpdateCheck::maxManifestBytes + 1) << 0 << 0 << false;
    }

    void scriptedManifest()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(int, delayMs);
        QFETCH(int, bodyDelayMs);
        QFETCH(bool, offered);
        ScriptedHttpServer server;
        ScriptedReply reply = ScriptedReply::json(body, status);
        reply.delayMs = delayMs;
        reply.bodyDelayMs = bodyDelayMs;
        server.setDefaultReply(reply);
        qputenv("QUORVANE_PANEL_BASE_URL", QStringLiteral("http://127.0.0.1:%1").arg(server.port()).toUtf8());
        m_appInfo.setVersion(QStringLiteral("1.0.0"));
        check(std::chrono::milliseconds(500));
        QCOMPARE(g_prompt.asked, offered ? 1 : 0);
        // In every row, including failures, exactly one GET goes to /desktop-update.json without
        // an X-QV-TOKEN header, so nothing is retried.
        QCOMPARE(server.requestCount(), 1);
        QCOMPARE(server.lastRequest().method, QByteArray("GET"));
        QCOMPARE(server.lastRequest().path, QByteArray("/desktop-update.json"));
        QVERIFY(!server.lastRequest().hasHeader("X-QV-TOKEN"));
    }

    // A manifest far beyond any real one is neither read whole nor offered:
    // the client stops at the cap and closes the connection, so the server
    // gets rid of little more than what the connection buffers hold.
    void hugeManifestIsNotReadWhole_data()
    {
        QTest::addColumn<bool>("declareLength");
        QTest::newRow("length declared") << true;
        QTest::newRow("no length, until the connection closes") << false;
    }

    void hugeManifestIsNotReadWhole()
    {
        QFETCH(bool, declareLength);
        // 48 MiB is far beyond the 64 KiB cap.
        constexpr qint64 size = 48 * 1024 * 1024;
        StreamingManifestServer server(size, declareLength);
        qputenv("QUORVANE_PANEL_BASE_URL", QStringLiteral("http://127.0.0.1:%1").arg(server.port()).toUtf8());
        m_appInfo.setVersion(QStringLiteral("1.0.0"));
        // Time enough to read all of it, were it read.
        check(std::chrono::minutes(2));
        QCOMPARE(g_prompt.asked, 0);
        // The client's close can reach the server after check() returns, so this polls instead of
        // asserting at once.
        QTRY_VERIFY(server.finished());
        QVERIFY(server.closedByClient());
        qInfo("a manifest of %lld bytes: %lld of them sent before the client closed the connection", size,
              server.written());
        // Fewer than 24 MiB may leave the server, which allows for what socket buffers absorb
        // after the cap.
        QVERIFY2(server.written() < size / 2, qPrintable(QString::number(server.written())));
    }

    // One redirect is followed, and only to the same host over https or the
    // same loopback address; anything else ends the check with no offer.
    void manifestRedirects_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("secondRedirect");
        QTest::addColumn<bool>("offered");
        QTest::newRow("same loopback address") << QStringLiteral("http://127.0.0.1:%1/desktop-update.json") << false << true;
        QTest::newRow("another host name") << QStringLiteral("http://localhost:%1/desktop-update.json") << false << false;
        QTest::newRow("a second redirect") << QStringLiteral("http://127.0.0.1:%1/desktop-update.json") << true << false;
    }

    void manifestRedirects()
    {
        QFETCH(QString, target);
        QFETCH(bool, secondRedirect);
        QFETCH(bool, offered);
        ScriptedHttpServer first;
        ScriptedHttpServer second;
        const auto redirectTo = [](const QString &address) {
            ScriptedReply reply;
            reply.raw = "HTTP/1.1 302 Found\r\nLocation: " + address.toUtf8() + "\r\nContent-Length: 0\r\n\r\n";
            return reply;
        };
        const QByteArray manifest = "{\"version\":\"2.0.0\",\"url\":\"https://dl.test/q\"}";
        // The first server always redirects to the target, filled in with the second server's
        // port.
        first.setDefaultReply(redirectTo(target.arg(second.port())));
        // In the double-redirect row, the second server points back to the first.
        second.setDefaultReply(secondRedirect ? redirectTo(QStringLiteral("http://127.0.0.1:%1/desktop-update.json").arg(first.port()))
                                              : ScriptedReply::json(manifest));
        qputenv("QUORVANE_PANEL_BASE_URL", QStringLiteral("http://127.0.0.1:%1").arg(first.port()).toUtf8());
        m_appInfo.setVersion(QStringLiteral("1.0.0"));
        check();
        QCOMPARE(g_prompt.asked, offered ? 1 : 0);
        QCOMPARE(first.requestCount(), 1);
        // The localhost target is never contacted. In the double-redirect row, the first server's
        // count staying at 1 shows the second redirect is not followed.
        QCOMPARE(second.requestCount(), target.contains(u"localhost") ? 0 : 1);
    }

    void silentWithoutVersionOrContext()
    {
        ScriptedHttpServer server;
        server.setDefaultReply(ScriptedReply::json("{\"version\":\"2.0.0\",\"url\":\"https://dl.test/q\"}"));
        qputenv("QUORVANE_PANEL_BASE_URL", QStringLiteral("http://127.0.0.1:%1").arg(server.port()).toUtf8());
        // With app info failing, the check ends without a prompt; the failure is then lifted for
        // the cases below.
        m_appInfo.setFailing(true);
        check();
        QCOMPARE(g_prompt.asked, 0);
        m_appInfo.setFailing(false);

        // The caller's screen went while the manifest was read.
        auto *context = new QObject;
        AutoUpdateService service(&m_appInfo, &m_opener, &recordPrompt);
        // The context is deleted before the task is awaited, so the service sees a null QPointer
        // and must not prompt.
        QCoro::Task<void> running = service.checkForUpdate(QPointer<QObject>(context));
        delete context;
        testing::await(std::move(running));
        QCOMPARE(g_prompt.asked, 0);

        // An address the platform cannot open is dropped silently.
        m_opener.setCanOpen(false);
        check();
        // The prompt is still shown once; only the opening leaves no record.
        QCOMPARE(g_prompt.asked, 1);
        QVERIFY(m_opener.opened().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestAutoUpdateService)
#include "tst_auto_update_service.moc"
