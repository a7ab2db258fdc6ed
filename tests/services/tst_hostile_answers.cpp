// What a hostile or broken backend may send: a connection closed without an
// answer (the request must not arrive twice), answers of any size, messages
// of any length, tokens that would split a header, a keyring that never
// answers.
#include "services/curl_session.h"
#include "services/envelope.h"
#include "services/http_transport.h"
#include "services/off_thread.h"
#include "support/test_helpers.h"

#include <QTemporaryDir>
#include <QTest>
#include <QThread>

using namespace quorvane;
using namespace quorvane::testing;
using Json = nlohmann::json;

namespace {

enum Operation { Login, CreateTicket, ReplyTicket, CreateTopUpIntent, DeleteAccount, GetNotifications, UploadLogo };

// A small PNG to upload.
QString logoFile()
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("logo.png"));
    QFile file(path);
    if (!file.exists() && file.open(QIODevice::WriteOnly))
        file.write(QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(4096, 'x'));
    return path;
}

// Runs one operation; a refusal or failure comes back as its kind ("none" when it succeeded).
QString runOperation(BackendHarness &h, int operation)
{
    if (operation == Login) {
        const AuthResult result = await(h.auth().login(QStringLiteral("a@b.c"), QStringLiteral("pw")));
        return result.success ? QStringLiteral("none") : QStringLiteral("refused");
    }
    const ApiService api = h.api();
    switch (operation) {
    case CreateTicket:
        return failureKind(failureOf(api.createTicket(QStringLiteral("Help"), QStringLiteral("Body"))));
    case ReplyTicket:
        return failureKind(failureOf(api.sendTicketReply(3, QStringLiteral("Thanks"))));
    case CreateTopUpIntent:
        return failureKind(failureOf(api.createTopUpIntent(25)));
    case DeleteAccount:
        return failureKind(failureOf(api.requestAccountDeletion()));
    case UploadLogo:
        return failureKind(failureOf(api.uploadLogo(logoFile())));
    default:
        return failureKind(failureOf(api.getNotifications()));
    }
}

QByteArray refusal(const QByteArray &message)
{
    return "{\"success\":false,\"data\":{\"message\":" + message + "}}";
}

QByteArray clientsAnswer(int count)
{
    QByteArray out = R"({"success":true,"data":{"min_app_version":"9.9.9","clients":[)";
    for (int i = 0; i < count; ++i) {
        if (i)
            out += ',';
        out += R"({"id":)" + QByteArray::number(i + 1) + R"(,"name":"Client )" + QByteArray::number(i)
            + R"(","email":"c)" + QByteArray::number(i) + R"(@example.com"})";
    }
    return out + "]}}";
}

} // namespace

class TestHostileAnswers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { ApiService::resetHooks(); }

    // A connection that closes after the request went out is reported, and
    // the request is not sent again: neither on a fresh connection nor on a
    // kept-alive one that an earlier request opened.
    void aClosedConnectionIsNotAnsweredByResending_data()
    {
        QTest::addColumn<int>("operation");
        QTest::addColumn<bool>("reusedConnection");
        QTest::addColumn<QString>("kind");
        const std::pair<const char *, int> operations[] = {
            {"login", Login}, {"create_ticket", CreateTicket}, {"reply_ticket", ReplyTicket},
            {"create_topup_intent", CreateTopUpIntent}, {"delete_account", DeleteAccount},
            {"notifications", GetNotifications}, {"upload_logo", UploadLogo}};
        for (const auto &[name, operation] : operations) {
            const QString kind = operation == Login ? QStringLiteral("refused") : QStringLiteral("transport");
            QTest::addRow("%s, fresh connection", name) << operation << false << kind;
            QTest::addRow("%s, kept-alive connection", name) << operation << true << kind;
        }
    }

    void aClosedConnectionIsNotAnsweredByResending()
    {
        QFETCH(int, operation);
        QFETCH(bool, reusedConnection);
        QFETCH(QString, kind);
        BackendHarness h;
        h.signIn();
        if (reusedConnection) {
            // The upload opens its connection with an upload of its own, so
            // that it would reuse it whatever transport it went through.
            h.server.enqueueJson(R"({"success":true,"data":{"url":"u"}})");
            if (operation == UploadLogo)
                QCOMPARE(runOperation(h, UploadLogo), QStringLiteral("none"));
            else
                await(h.api().getAccount());
            QCOMPARE(h.server.connectionCount(), 1);
        }
        ScriptedReply drop;
        drop.dropConnection = true;
        h.server.enqueue(drop);
        h.server.clearRequests();
        QCOMPARE(runOperation(h, operation), kind);
        QCOMPARE(h.server.requestCount(), 1);
        // Nothing is sent later either.
        h.server.enqueueJson(R"({"success":true,"data":{}})");
        await(h.api().getAccount());
        QCOMPARE(h.server.requestCount(), 2);
    }

    // Announced or streamed, an answer past the limit is refused with a text
    // that says so, and reading stops there.
    void oversizedAnswersAreRefused()
    {
        BackendHarness h;
        h.signIn();
        ScriptedReply announced;
        announced.raw = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: "
            + QByteArray::number(HttpTransport::maxAnswerBytes + 1) + "\r\n\r\n{\"success\":true";
        h.server.enqueue(announced);
        const std::exception_ptr failure = failureOf(h.api().getAccount());
        QCOMPARE(failureKind(failure), QStringLiteral("transport"));
        QCOMPARE(errorText(failure), CurlSession::tooLargeText());
    }

    void streamingStopsOnceTheLimitIsPassed()
    {
        ScriptedHttpServer server;
        QByteArray chunked = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
        for (int i = 0; i < 8; ++i)
            chunked += "400\r\n" + QByteArray(1024, 'x') + "\r\n";
        chunked += "0\r\n\r\n";
        ScriptedReply reply;
        reply.raw = chunked;
        server.enqueue(reply);
        server.enqueue(reply);
        CurlPost request;
        request.url = server.endpoint();
        request.body = "action=x";
        request.maxAnswerBytes = 3000;
        const std::exception_ptr failure = failureOf(CurlSession::post(request));
        QCOMPARE(errorText(failure), CurlSession::tooLargeText());
        request.maxAnswerBytes = 8 * 1024;
        QCOMPARE(await(CurlSession::post(request)).size(), 8 * 1024);
    }

    // Answers above the worker threshold are read off the UI thread and
    // arrive as the same values, with the same errors, and the version hook
    // still runs on the UI thread.
    void largeAnswersReadTheSameAsSmallOnes_data()
    {
        QTest::addColumn<int>("count");
        QTest::newRow("small") << 3;
        QTest::newRow("large") << 20000;
    }

    void largeAnswersReadTheSameAsSmallOnes()
    {
        QFETCH(int, count);
        BackendHarness h;
        h.signIn();
        const QByteArray body = clientsAnswer(count);
        QCOMPARE(body.size() > offThreadAnswerBytes, count > 3);
        QThread *hookThread = nullptr;
        ApiService::setOnMinAppVersion([&hookThread](const QString &) { hookThread = QThread::currentThread(); });
        h.server.enqueueJson(body);
        const QList<Client> clients = await(h.api().getClients());
        QCOMPARE(clients.size(), count);
        QCOMPARE(clients.last().id(), count);
        QCOMPARE(clients.last().email(), QStringLiteral("c%1@example.com").arg(count - 1));
        QCOMPARE(hookThread, QThread::currentThread());

        // A malformed record deep in a large answer fails the same way.
        QByteArray broken = body;
        broken.replace(broken.lastIndexOf("{\"id\""), 1, "[1],");
        broken.replace(broken.lastIndexOf("[1],") + 4, 0, "{");
        h.server.enqueueJson(broken);
        QCOMPARE(failureKind(failureOf(h.api().getClients())), QStringLiteral("read"));
        h.server.enqueueJson(body.left(body.size() - 3));
        QCOMPARE(failureKind(failureOf(h.api().getClients())), QStringLiteral("decode"));
    }

    void backendMessagesAreCapped_data()
    {
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<QString>("shown");
        const QString limitText(Envelope::maxMessageLength, QLatin1Char('a'));
        // The rule itself, in figures of its own: a message of 300 characters
        // shows whole, one of 301 is cut to 299 and an ellipsis.
        QTest::newRow("300 characters pass, 301 are cut")
            << ('"' + QByteArray(301, 'z') + '"') << QString(QString(299, QLatin1Char('z')) + QChar(0x2026));
        QTest::newRow("300 characters, whole") << ('"' + QByteArray(300, 'y') + '"') << QString(300, QLatin1Char('y'));
        QTest::newRow("short") << QByteArray(R"("No such account")") << QStringLiteral("No such account");
        QTest::newRow("exactly the limit") << ('"' + limitText.toUtf8() + '"') << limitText;
        QTest::newRow("one megabyte") << ('"' + QByteArray(1 << 20, 'w') + '"')
                                      << QString(QString(Envelope::maxMessageLength - 1, QLatin1Char('w')) + QChar(0x2026));
        // A character outside the basic plane is two UTF-16 units: never split.
        const QString emoji = QString(Envelope::maxMessageLength - 2, QLatin1Char('e')) + QStringLiteral(u"\U0001F600\U0001F600");
        QTest::newRow("emoji at the cut") << ('"' + emoji.toUtf8() + '"')
                                          << QString(QString(Envelope::maxMessageLength - 2, QLatin1Char('e')) + QChar(0x2026));
        // A letter and its combining accent stay together.
        const QString accented = QString(Envelope::maxMessageLength - 2, QLatin1Char('x')) + QStringLiteral(u"e\u0301e\u0301");
        QTest::newRow("combining mark at the cut")
            << ('"' + accented.toUtf8() + '"')
            << QString(QString(Envelope::maxMessageLength - 2, QLatin1Char('x')) + QChar(0x2026));
        QByteArray list = "[1";
        for (int i = 0; i < 50000; ++i)
            list += ",1";
        list += ']';
        QTest::newRow("huge non-text message")
            << list << QString(QString::fromLatin1(list.left(Envelope::maxMessageLength - 1)) + QChar(0x2026));
    }

    void backendMessagesAreCapped()
    {
        QFETCH(QByteArray, message);
        QFETCH(QString, shown);
        BackendHarness h;
        h.signIn();
        h.server.enqueueJson(refusal(message));
        const std::exception_ptr failure = failureOf(h.api().getAccount());
        QCOMPARE(failureKind(failure), QStringLiteral("api"));
        QCOMPARE(errorText(failure), shown);
        QVERIFY(errorText(failure).size() <= Envelope::maxMessageLength);
        h.server.enqueueJson(refusal(message));
        QCOMPARE(await(h.auth().login(QStringLiteral("a@b.c"), QStringLiteral("pw"))).error, shown);
    }

    // Every sign-in that hands out a token refuses one that could split a
    // header line, and stores nothing.
    void malformedTokensAreRefused_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QByteArray>("token");
        QTest::addColumn<bool>("accepted");
        const std::pair<const char *, QByteArray> tokens[] = {
            {"CR LF", R"("tok\r\nX-Injected: yes")"}, {"LF", R"("tok\nX")"}, {"space", R"("tok en")"},
            {"tab", R"("tok\t")"}, {"empty", R"("")"}, {"not ASCII", R"("t\u00f6k")"}, {"NUL", R"("tok\u0000")"},
            {"DEL", R"("tok\u007f")"}, {"plain", R"("Ab.9-_~+/=")"}};
        for (const char *operation : {"login", "two-factor", "google", "password change", "register"}) {
            for (const auto &[name, token] : tokens)
                QTest::addRow("%s, %s", operation, name) << QString::fromLatin1(operation) << token << (QByteArray(name) == "plain");
        }
    }

    void malformedTokensAreRefused()
    {
        QFETCH(QString, operation);
        QFETCH(QByteArray, token);
        QFETCH(bool, accepted);
        BackendHarness h;
        h.signIn(QStringLiteral("old"));
        h.server.enqueueJson(R"({"success":true,"data":{"token":)" + token + R"(,"user":{"name":"N","email":"n@x.y"}}})");
        const AuthService auth = h.auth();
        AuthResult result;
        if (operation == u"login")
            result = await(auth.login(QStringLiteral("a@b.c"), QStringLiteral("pw")));
        else if (operation == u"two-factor")
            result = await(auth.verifyTwoFactor(QStringLiteral("ch"), QStringLiteral("123456")));
        else if (operation == u"google")
            result = await(auth.googleAuth(QStringLiteral("id")));
        else if (operation == u"register")
            result = await(auth.registerAccount(QStringLiteral("N"), QStringLiteral("a@b.c"), QStringLiteral("n"),
                                                QStringLiteral("pw")));
        else
            result = await(auth.changePassword(QStringLiteral("a"), QStringLiteral("b")));
        QCOMPARE(result.success, accepted);
        const QString stored = h.credentials.value(SessionStorage::tokenKey()).value_or(QString());
        if (accepted) {
            QCOMPARE(stored, QStringLiteral("Ab.9-_~+/="));
        } else {
            QCOMPARE(result.error, AuthService::connectionError());
            QCOMPARE(stored, QStringLiteral("old"));
        }
    }

    // A keyring that never answers (waiting on its unlock prompt) gives up
    // after its limit, says what failed, and ends the session the backend
    // just opened; its late write is undone.
    void aKeyringThatDoesNotAnswerEndsTheSignIn()
    {
        BackendHarness h;
        BackendConfig config = h.config();
        config.keyringTimeout = std::chrono::milliseconds(50);
        h.credentials.holdWrites();
        h.server.enqueueJson(R"({"success":true,"data":{"token":"fresh-1","user":{"name":"N"}}})");
        const AuthResult result = await(h.auth(config).login(QStringLiteral("a@b.c"), QStringLiteral("pw")));
        QVERIFY(!result.success);
        QVERIFY(result.error->startsWith(AuthService::keyringFailureText()));
        QTRY_COMPARE(h.server.requestCount(), 2);
        const RecordedRequest logout = h.server.requests().at(1);
        QCOMPARE(logout.formFields().value(0).second, QStringLiteral("quorvane_mobile_logout"));
        QCOMPARE(logout.header("X-QV-TOKEN"), QByteArray("fresh-1"));
        QVERIFY(!h.preferences.read(SessionStorage::emailKey()));

        h.credentials.releaseWrites();
        // The late write lands first, then its removal: the log names the
        // removal as it starts, so wait for the store itself to be empty.
        QTRY_VERIFY(h.credentials.operations().contains(QStringLiteral("remove auth_token")));
        QTRY_VERIFY(!h.credentials.value(SessionStorage::tokenKey()));
    }

    void aKeyringFailureSaysSo()
    {
        BackendHarness h;
        h.credentials.setFailing(true);
        h.server.enqueueJson(R"({"success":true,"data":{"token":"fresh-2"}})");
        const AuthResult result = await(h.auth().verifyTwoFactor(QStringLiteral("ch"), QStringLiteral("123456")));
        QCOMPARE(result.error, AuthService::keyringFailureText());
        QTRY_COMPARE(h.server.requestCount(), 2);
        QCOMPARE(h.server.requests().at(1).header("X-QV-TOKEN"), QByteArray("fresh-2"));
    }
};

QTEST_GUILESS_MAIN(TestHostileAnswers)
#include "tst_hostile_answers.moc"
