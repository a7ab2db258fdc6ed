/*
 * Drives DesktopGoogleAuth::signIn with a fake browser and raw loopback HTTP clients. It checks
 * the authorization URL that signIn builds, the nonce it makes and later reads from tokens, and
 * how its local server on the default port answers each kind of request. A sign-in asks the
 * browser, opens it, then waits for a token whose nonce matches its own. The caller gets a
 * ReceivedGoogleToken and answers it with an outcome, and only then does the browser's waiting
 * callback request get its page. Every test starts and ends with the port free, so the server must
 * close on success, failure, time-out and refusal alike.
 */
#include "fakes/fake_google_browser.h"
#include "services/desktop_google_auth.h"
#include "services/id_token_claims.h"
#include "support/loopback_client.h"
#include "support/test_helpers.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTimer>
#include <QTest>
#include <QUrlQuery>

using namespace quorvane;
using namespace quorvane::testing;
using namespace std::chrono_literals;

// Registering the enum as a metatype lets it serve as a QTest data column.
Q_DECLARE_METATYPE(quorvane::GoogleSignInOutcome)

namespace {

// The overall limit is 20 seconds; tests that need other limits copy these options and change one
// field.
DesktopGoogleAuth::Options testOptions()
{
    DesktopGoogleAuth::Options options;
    options.authorizationUrl = QStringLiteral("https://accounts.example.test/o/oauth2/v2/auth");
    options.clientId = QStringLiteral("client-123.apps.example.test");
    options.logoUrl = QStringLiteral("https://panel.example.test/wp-content/uploads/2025/08/logo.png");
    options.limits.timeLimit = 20s;
    return options;
}

// This binds the default port on localhost; success means no sign-in server holds it, and the
// probe frees the port again when it goes out of scope.
bool portIsFree()
{
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, DesktopGoogleAuth::defaultPort);
}

// The app's side of a sign-in that decides about the token as soon as it
// arrives, so the browser's request is answered at once.
QCoro::Task<std::optional<QString>> signInDecidingAtOnce(FakeGoogleBrowser *browser, DesktopGoogleAuth::Options options,
                                                         GoogleSignInOutcome outcome)
{
    // nullopt means the sign-in ended without an accepted token, as it does on a time-out, a busy
    // port or a missing browser.
    std::optional<ReceivedGoogleToken> received = co_await DesktopGoogleAuth::signIn(browser, std::move(options));
    if (!received)
        co_return std::nullopt;
    // Answering right away releases the browser's waiting callback request.
    received->answer(outcome);
    co_return received->token();
}

// A sign-in running in the background of the test.
struct Running
{
    // The sign-in is already running once construction returns, because the tests check right
    // after construction that the browser was opened and that the port is taken.
    explicit Running(FakeGoogleBrowser &browser, DesktopGoogleAuth::Options options = testOptions(),
                     GoogleSignInOutcome outcome = GoogleSignInOutcome::SignedIn)
        : task(signInDecidingAtOnce(&browser, std::move(options), outcome))
    {
    }
    // This waits for the task through the test helper await; since the task is moved out, result
    // can be called only once.
    std::optional<QString> result() { return await(std::move(task)); }
    QCoro::Task<std::optional<QString>> task;
};

// Builds a GET for /callback with the token percent-encoded into id_token.
QByteArray callbackFor(const QString &token)
{
    return LoopbackClient::getRequest("/callback?id_token=" + QUrl::toPercentEncoding(token));
}

} // namespace

class TestDesktopGoogleAuth : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { QVERIFY2(portIsFree(), "port 8420 must be free for these tests"); }
    // Retries until the port is free again, so a server that closes a little late does not fail
    // the next test's init.
    void cleanup() { QTRY_VERIFY(portIsFree()); }

    void authorizationRequest()
    {
        const DesktopGoogleAuth::Options options = testOptions();
        const QString nonce = DesktopGoogleAuth::newNonce();
        const QUrl url = DesktopGoogleAuth::authorizationRequest(options, nonce);
        QCOMPARE(url.scheme(), QStringLiteral("https"));
        QCOMPARE(url.host(), QStringLiteral("accounts.example.test"));
        QCOMPARE(url.path(), QStringLiteral("/o/oauth2/v2/auth"));
        const QList<QPair<QString, QString>> items = QUrlQuery(url).queryItems(QUrl::FullyDecoded);
        QCOMPARE(items, (QList<QPair<QString, QString>>{
                            {QStringLiteral("client_id"), options.clientId},
                            {QStringLiteral("redirect_uri"), QStringLiteral("http://127.0.0.1:8420")},
                            {QStringLiteral("response_type"), QStringLiteral("id_token")},
                            {QStringLiteral("scope"), QStringLiteral("email profile openid")},
                            {QStringLiteral("nonce"), nonce},
                            {QStringLiteral("prompt"), QStringLiteral("select_account")}}));
        // The whole redirect URI is percent-encoded, including the colon and slashes, and another
        // parameter follows it.
        QVERIFY(url.toString(QUrl::FullyEncoded).contains(QStringLiteral("redirect_uri=http%3A%2F%2F127.0.0.1%3A8420&")));
    }

    void noncesAreRandomAndUnguessable()
    {
        QSet<QString> seen;
        for (int i = 0; i < 200; ++i) {
            const QString nonce = DesktopGoogleAuth::newNonce();
            // 32 random bytes in unpadded base64url take 43 characters, and all 200 draws must
            // differ.
            QCOMPARE(nonce.size(), 43); // 256 bits in base64url
            QVERIFY(!nonce.contains(QLatin1Char('=')) && !nonce.contains(QLatin1Char('+')) && !nonce.contains(QLatin1Char('/')));
            seen.insert(nonce);
        }
        QCOMPARE(seen.size(), 200);
    }

    void readsTheNonceClaim_data()
    {
        QTest::addColumn<QString>("token");
        QTest::addColumn<std::optional<QString>>("nonce");
        // Only a string nonce claim in a well-formed three-part token counts; a number, a missing
        // claim, or any part that fails to decode gives nullopt.
        QTest::newRow("jwt") << FakeGoogleBrowser::idToken({{QStringLiteral("nonce"), QStringLiteral("n-1")}})
                             << std::optional<QString>(QStringLiteral("n-1"));
        QTest::newRow("no nonce") << FakeGoogleBrowser::idToken({{QStringLiteral("email"), QStringLiteral("a@b.c")}})
                                  << std::optional<QString>();
        QTest::newRow("numeric nonce") << FakeGoogleBrowser::idToken({{QStringLiteral("nonce"), 17}})
                                       << std::optional<QString>();
        QTest::newRow("two parts") << QStringLiteral("abc.def") << std::optional<QString>();
        QTest::newRow("not base64") << QStringLiteral("abc.d*f.ghi") << std::optional<QString>();
        QTest::newRow("not json") << QStringLiteral("abc.bm90IGpzb24.ghi") << std::optional<QString>();
        QTest::newRow("empty") << QString() << std::optional<QString>();
        QTest::newRow("unicode") << QStringLiteral("ä.ö.ü") << std::optional<QString>();
    }

    void readsTheNonceClaim()
    {
        QFETCH(QString, token);
        QFETCH(std::optional<QString>, nonce);
        QCOMPARE(IdTokenClaims::nonce(token), nonce);
    }

    void rootWithTokenCompletesWithoutTheCompletionPage()
    {
        FakeGoogleBrowser browser;
        Running signIn(browser);
        // The browser was asked once and opened once, both with the same address.
        QCOMPARE(browser.opened().size(), 1);
        QCOMPARE(browser.asked(), browser.opened());
        const QString token = browser.tokenFor(QStringLiteral("me@example.test"));
        // A token may also arrive on the root path, and it then gets the success page directly
        // instead of the script page.
        const auto response = LoopbackClient().get("/?id_token=" + QUrl::toPercentEncoding(token));
        QVERIFY(response.complete);
        QCOMPARE(response.status, 200);
        QCOMPARE(response.header("Content-Type"), QByteArray("text/html; charset=utf-8"));
        QVERIFY(response.body.contains("Sign-in successful!"));
        QVERIFY(response.body.contains("color:#22C55E"));
        QVERIFY(response.body.contains("You can close this tab and return to Quorvane."));
        QVERIFY(response.body.contains("https://panel.example.test/wp-content/uploads/2025/08/logo.png"));
        QVERIFY(response.body.contains("setTimeout(function () { window.close(); }, 2000)"));
        QCOMPARE(signIn.result(), std::optional<QString>(token));
        // The server has already closed the port by the time the result is read.
        QVERIFY(portIsFree());
    }

    void rootWithoutTokenServesTheCompletionPage_data()
    {
        QTest::addColumn<QByteArray>("target");
        QTest::newRow("root") << QByteArray("/");
        QTest::newRow("empty token") << QByteArray("/?id_token=");
        QTest::newRow("other query") << QByteArray("/?error=access_denied");
    }

    // When no usable token is present, "/" serves a script page that reads the token in the
    // browser and sends it on to /callback, and the sign-in keeps waiting.
    void rootWithoutTokenServesTheCompletionPage()
    {
        QFETCH(QByteArray, target);
        FakeGoogleBrowser browser;
        Running signIn(browser);
        const auto page = LoopbackClient().get(target);
        QCOMPARE(page.status, 200);
        QVERIFY(page.body.contains("Completing sign-in..."));
        QVERIFY(page.body.contains("Please wait..."));
        QVERIFY(page.body.contains("background:#121212"));
        QVERIFY(page.body.contains("'/callback?id_token=' + encodeURIComponent(token)"));
        QVERIFY(page.body.contains("Sign-in failed"));
        QVERIFY(page.body.contains("No token received. Please try again."));
        QVERIFY(!signIn.task.isReady());
        // The sign-in goes on: the page's script would now call "/callback".
        const QString token = browser.tokenFor(QStringLiteral("me@example.test"));
        QCOMPARE(LoopbackClient().get("/callback?id_token=" + QUrl::toPercentEncoding(token)).status, 200);
        QCOMPARE(signIn.result(), std::optional<QString>(token));
    }

    // Nothing was signed in, so the browser does not say so.
    void callbackWithoutTokenCompletesWithNothing()
    {
        FakeGoogleBrowser browser;
        Running signIn(browser);
        // A /callback with no id_token ends the sign-in with nullopt and a failure page.
        const auto page = LoopbackClient().get("/callback");
        QCOMPARE(page.status, 200);
        QVERIFY(page.body.contains("Sign-in failed"));
        QVERIFY(!page.body.contains("Sign-in successful!"));
        QCOMPARE(signIn.result(), std::optional<QString>());
    }

    // The browser's page waits for the app's decision about the token and
    // then tells the same story as the app.
    void theBrowserIsAnsweredWithTheAppsDecision_data()
    {
        QTest::addColumn<GoogleSignInOutcome>("outcome");
        QTest::addColumn<QByteArray>("shown");
        QTest::addColumn<QByteArray>("notShown");
        QTest::newRow("signed in") << GoogleSignInOutcome::SignedIn << QByteArray("Sign-in successful!")
                                   << QByteArray("Sign-in failed");
        QTest::newRow("code required") << GoogleSignInOutcome::CodeRequired
                                       << QByteArray("Return to Quorvane and enter your two-factor code.")
                                       << QByteArray("Sign-in successful!");
        QTest::newRow("refused") << GoogleSignInOutcome::Refused << QByteArray("Return to Quorvane and try again.")
                                 << QByteArray("Sign-in successful!");
    }

    void theBrowserIsAnsweredWithTheAppsDecision()
    {
        QFETCH(GoogleSignInOutcome, outcome);
        QFETCH(QByteArray, shown);
        QFETCH(QByteArray, notShown);
        FakeGoogleBrowser browser;
        // The sign-in is driven by hand rather than through Running, so the browser's request
        // stays open until the test answers.
        auto task = DesktopGoogleAuth::signIn(&browser, testOptions());
        const QString token = browser.tokenFor(QStringLiteral("me@example.test"));
        auto request = LoopbackClient().send(callbackFor(token));
        std::optional<ReceivedGoogleToken> received = await(std::move(task));
        QVERIFY(received);
        QCOMPARE(received->token(), token);
        // The next sign-in can start while this browser still waits.
        QVERIFY(portIsFree());
        received->answer(outcome);
        QVERIFY(received->isAnswered());
        received->answer(GoogleSignInOutcome::SignedIn); // a second answer changes nothing
        const auto page = LoopbackClient::collect(*request);
        QVERIFY(page.complete);
        QCOMPARE(page.status, 200);
        QVERIFY(page.body.contains(shown));
        QVERIFY(!page.body.contains(notShown));
        // The page must never echo the token back.
        QVERIFY(!page.body.contains(token.toLatin1()));
    }

    // The app let the token go without deciding (its sign-in failed on the
    // way): the browser is told it did not work.
    void aTokenLetGoUnansweredIsShownAsRefused()
    {
        FakeGoogleBrowser browser;
        auto task = DesktopGoogleAuth::signIn(&browser, testOptions());
        auto request = LoopbackClient().send(callbackFor(browser.tokenFor(QStringLiteral("me@example.test"))));
        {
            std::optional<ReceivedGoogleToken> received = await(std::move(task));
            QVERIFY(received);
            // Both the moved-from and the moved-to token go out of scope without an answer, and
            // the browser must still get the failure page.
            std::optional<ReceivedGoogleToken> moved = std::move(received);
            QVERIFY(moved);
        }
        const auto page = LoopbackClient::collect(*request);
        QCOMPARE(page.status, 200);
        QVERIFY(page.body.contains("Sign-in failed"));
        QVERIFY(!page.body.contains("Sign-in successful!"));
    }

    // The decision may take longer than any one request may; the browser
    // still gets its page.
    void theDecisionMayOutlastTheRequestLimit()
    {
        FakeGoogleBrowser browser;
        DesktopGoogleAuth::Options options = testOptions();
        // requestTimeLimit limits a single connection, while timeLimit limits the whole sign-in; a
        // request that is waiting for the app's decision must outlive the first.
        options.limits.requestTimeLimit = 200ms;
        auto task = DesktopGoogleAuth::signIn(&browser, options);
        auto request = LoopbackClient().send(callbackFor(browser.tokenFor(QStringLiteral("me@example.test"))));
        std::optional<ReceivedGoogleToken> received = await(std::move(task));
        QVERIFY(received);
        // A timer of the same length started now ends after the request's own.
        QTimer pastTheLimit;
        pastTheLimit.setSingleShot(true);
        QSignalSpy passed(&pastTheLimit, &QTimer::timeout);
        pastTheLimit.start(options.limits.requestTimeLimit);
        QVERIFY(passed.wait(5000));
        received->answer(GoogleSignInOutcome::SignedIn);
        QVERIFY(LoopbackClient::collect(*request).body.contains("Sign-in successful!"));
    }

    // A token not issued for this sign-in gets the failure page and is
    // otherwise ignored: the sign-in keeps waiting for the right one.
    void foreignTokensAreIgnored_data()
    {
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QString>("token");
        // A token whose nonce belongs to another sign-in, a token with no nonce, and text that is
        // not a JWT must all leave this sign-in running.
        const QString otherNonce = FakeGoogleBrowser::idToken({{QStringLiteral("email"), QStringLiteral("victim@example.test")},
                                                              {QStringLiteral("nonce"), QStringLiteral("1765000000000")}});
        const QString noNonce = FakeGoogleBrowser::idToken({{QStringLiteral("email"), QStringLiteral("victim@example.test")}});
        QTest::newRow("callback, another sign-in's nonce") << QByteArray("/callback") << otherNonce;
        QTest::newRow("callback, no nonce") << QByteArray("/callback") << noNonce;
        QTest::newRow("callback, not a JWT") << QByteArray("/callback") << QStringLiteral("just-some-text");
        QTest::newRow("root, another sign-in's nonce") << QByteArray("/") << otherNonce;
    }

    void foreignTokensAreIgnored()
    {
        QFETCH(QByteArray, path);
        QFETCH(QString, token);
        FakeGoogleBrowser browser;
        Running signIn(browser);
        const auto page = LoopbackClient().get(path + "?id_token=" + QUrl::toPercentEncoding(token));
        QCOMPARE(page.status, 200);
        QVERIFY(page.body.contains("Sign-in failed"));
        QVERIFY(page.body.contains("Return to Quorvane"));
        QVERIFY(!page.body.contains("Sign-in successful!"));
        const QString real = browser.tokenFor(QStringLiteral("user@example.test"));
        // The sign-in is still waiting after the foreign token; the real token then completes it.
        QVERIFY(!signIn.task.isReady());
        QCOMPARE(LoopbackClient().get("/callback?id_token=" + QUrl::toPercentEncoding(real)).status, 200);
        QCOMPARE(signIn.result(), std::optional<QString>(real));
    }

    void onlyGetIsAnswered_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::newRow("POST") << QByteArray("POST");
        QTest::newRow("PUT") << QByteArray("PUT");
        QTest::newRow("HEAD") << QByteArray("HEAD");
        QTest::newRow("OPTIONS") << QByteArray("OPTIONS");
    }

    void onlyGetIsAnswered()
    {
        QFETCH(QByteArray, method);
        FakeGoogleBrowser browser;
        Running signIn(browser);
        const QString real = browser.tokenFor(QStringLiteral("user@example.test"));
        LoopbackClient client;
        // Any method other than GET gets 405 with "Allow: GET" and does not count as a callback,
        // even when it carries a valid token.
        auto socket = client.send(method + " /callback?id_token=" + QUrl::toPercentEncoding(real)
                                  + " HTTP/1.1\r\nHost: 127.0.0.1:8420\r\nContent-Length: 0\r\n\r\n");
        const auto answer = LoopbackClient::collect(*socket);
        QCOMPARE(answer.status, 405);
        QCOMPARE(answer.header("Allow"), QByteArray("GET"));
        QVERIFY(!signIn.task.isReady());
        // An empty /callback ends the sign-in with nullopt so that the test can finish.
        LoopbackClient().get("/callback");
        QCOMPARE(signIn.result(), std::optional<QString>());
    }

    void otherPathsGetAnEmptyAnswer_data()
    {
        QTest::addColumn<QByteArray>("target");
        QTest::newRow("icon") << QByteArray("/favicon.ico");
        // Only the exact paths / and /callback count; a deeper path that ends in callback, or an
        // absolute-form target, is not a callback.
        QTest::newRow("deep path with token") << QByteArray("/x/callback?id_token=abc");
        QTest::newRow("absolute form") << QByteArray("http://127.0.0.1:8420/robots.txt");
    }

    void otherPathsGetAnEmptyAnswer()
    {
        QFETCH(QByteArray, target);
        FakeGoogleBrowser browser;
        Running signIn(browser);
        const auto response = LoopbackClient().get(target);
        QVERIFY(response.complete);
        QCOMPARE(response.status, 200);
        // Such a request gets a 200 with an empty body; the short wait gives any wrong completion
        // time to show before isReady is checked.
        QVERIFY(response.body.isEmpty());
        QTest::qWait(50);
        QVERIFY(!signIn.task.isReady());
        LoopbackClient().get("/callback");
        QCOMPARE(signIn.result(), std::optional<QString>());
    }

    void theFirstOfTwoQuickCallbacksWins()
    {
        FakeGoogleBrowser browser;
        Running signIn(browser);
        const QString first = browser.tokenFor(QStringLiteral("first@example.test"));
        const QString second = browser.tokenFor(QStringLiteral("second@example.test"));
        LoopbackClient client;
        auto a = client.send(LoopbackClient::getRequest("/callback?id_token=" + QUrl::toPercentEncoding(first)));
        // The second follows as soon as the first is being answered.
        QTRY_VERIFY(a->bytesAvailable() > 0);
        auto b = client.send(LoopbackClient::getRequest("/callback?id_token=" + QUrl::toPercentEncoding(second)));
        const auto answerA = LoopbackClient::collect(*a);
        QCOMPARE(answerA.status, 200);
        // The second token is ignored, and the result is the first.
        QCOMPARE(signIn.result(), std::optional<QString>(first));
    }

    void timeLimitEndsWithNothingAndFreesThePort()
    {
        FakeGoogleBrowser browser;
        DesktopGoogleAuth::Options options = testOptions();
        // With a 300 ms overall limit, the port is held while the sign-in waits and freed once it
        // ends with nullopt.
        options.limits.timeLimit = 300ms;
        Running signIn(browser, options);
        QVERIFY(!portIsFree());
        QCOMPARE(signIn.result(), std::optional<QString>());
        QVERIFY(portIsFree());
    }

    void takenPortEndsAtOnceWithoutTheBrowser()
    {
        QTcpServer holder;
        // With the port already bound by someone else, signIn finishes before it asks for or opens
        // the browser.
        QVERIFY(holder.listen(QHostAddress::LocalHost, DesktopGoogleAuth::defaultPort));
        FakeGoogleBrowser browser;
        Running signIn(browser);
        QVERIFY(signIn.task.isReady());
        QCOMPARE(signIn.result(), std::optional<QString>());
        QVERIFY(browser.asked().isEmpty());
        QVERIFY(browser.opened().isEmpty());
    }

    void aSecondSignInCannotRunBesideTheFirst()
    {
        FakeGoogleBrowser browser;
        // The first sign-in holds the port, so the second ends with nullopt without opening its
        // browser, and the first can still complete.
        Running first(browser);
        FakeGoogleBrowser other;
        Running second(other);
        QCOMPARE(second.result(), std::optional<QString>());
        QVERIFY(other.opened().isEmpty());
        LoopbackClient().get("/callback?id_token=" + QUrl::toPercentEncoding(browser.tokenFor(QStringLiteral("a@b.c"))));
        QVERIFY(first.result().has_value());
    }

    void browserThatCannotOpenEndsWithNothing()
    {
        FakeGoogleBrowser browser;
        // The browser is asked but says it cannot open; the sign-in then ends at once and frees
        // the port.
        browser.setCanOpen(false);
        Running signIn(browser);
        QVERIFY(signIn.task.isReady());
        QCOMPARE(signIn.result(), std::optional<QString>());
        QCOMPARE(browser.asked().size(), 1);
        QVERIFY(browser.opened().isEmpty());
        QVERIFY(portIsFree());
    }

    void noBrowserAtAllEndsWithNothing()
    {
        // A null browser pointer is accepted and simply ends the sign-in with nullopt.
        QVERIFY(!await(DesktopGoogleAuth::signIn(nullptr, testOptions())));
        QVERIFY(portIsFree());
    }

    void platformErrorsReachTheCaller_data()
    {
        QTest::addColumn<bool>("whileAsking");
        QTest::newRow("asking") << true;
        QTest::newRow("opening") << false;
    }

    void platformErrorsReachTheCaller()
    {
        QFETCH(bool, whileAsking);
        FakeGoogleBrowser browser;
        browser.setFailWhileAsking(whileAsking);
        browser.setFailWhileOpening(!whileAsking);
        // A fake that fails while being asked or while opening makes the task end with an
        // exception, and the port must still be freed.
        const std::exception_ptr failure = failureOf(DesktopGoogleAuth::signIn(&browser, testOptions()));
        QVERIFY(failure);
        QVERIFY(portIsFree());
    }

    void badRequestsDoNotHoldUpTheBrowser()
    {
        FakeGoogleBrowser browser;
        DesktopGoogleAuth::Options options = testOptions();
        options.limits.requestTimeLimit = 3s;
        Running signIn(browser, options);
        LoopbackClient client;

        // Malformed: answered 400 at once.
        const auto malformed = LoopbackClient::collect(*client.send("NONSENSE\r\n\r\n"));
        // A nonsense request line, a space in the path and a bad percent escape each get a 400
        // right away.
        QCOMPARE(malformed.status, 400);
        QCOMPARE(LoopbackClient::collect(*client.send("GET /call back HTTP/1.1\r\n\r\n")).status, 400);
        QCOMPARE(LoopbackClient::collect(*client.send("GET /%zz HTTP/1.1\r\n\r\n")).status, 400);
        // Oversized: refused once the limit passes, without waiting for the end.
        const auto oversized = LoopbackClient::collect(*client.send("GET /?pad=" + QByteArray(40000, 'a')));
        QCOMPARE(oversized.status, 431);
        // Slow: a request that never ends, and many idle connections.
        auto slow = client.send("GET /callback?id_tok");
        QTRY_COMPARE(slow->state(), QAbstractSocket::ConnectedState);
        // More idle connections than the server keeps: the oldest give way.
        std::vector<std::unique_ptr<QTcpSocket>> idle;
        // Forty connections send nothing at all; with them open, the sign-in must not finish, and
        // the browser's request below must still be served.
        for (int i = 0; i < 40; ++i)
            idle.push_back(client.send({}));
        QTest::qWait(50);
        QVERIFY(!signIn.task.isReady());

        // The browser's own request still gets through.
        const QString token = browser.tokenFor(QStringLiteral("me@example.test"));
        const auto page = LoopbackClient().get("/callback?id_token=" + QUrl::toPercentEncoding(token));
        QCOMPARE(page.status, 200);
        QCOMPARE(signIn.result(), std::optional<QString>(token));
        // Closing drops whatever was still open.
        QTRY_COMPARE(slow->state(), QAbstractSocket::UnconnectedState);
    }

    void stalledConnectionsAreDroppedAfterTheirLimit()
    {
        FakeGoogleBrowser browser;
        DesktopGoogleAuth::Options options = testOptions();
        options.limits.requestTimeLimit = 300ms;
        Running signIn(browser, options);
        // A request whose headers never finish is dropped once the 300 ms request limit passes,
        // and that drop does not end the sign-in.
        auto slow = LoopbackClient().send("GET / HTTP/1.1\r\nHost: x\r\n");
        QVERIFY(slow->waitForConnected(2000));
        QTRY_COMPARE_WITH_TIMEOUT(slow->state(), QAbstractSocket::UnconnectedState, 3000);
        QVERIFY(!signIn.task.isReady());
        LoopbackClient().get("/callback");
        QCOMPARE(signIn.result(), std::optional<QString>());
    }

    void unicodeAndLongTokensAreHandled()
    {
        FakeGoogleBrowser browser;
        Running signIn(browser);
        // A token carrying this sign-in's nonce, non-ASCII claims and an 8000-character pad must
        // arrive byte for byte.
        const QString token = FakeGoogleBrowser::idToken({{QStringLiteral("nonce"), browser.nonce()},
                                                          {QStringLiteral("name"), QStringLiteral("Zoë 李 🙂")},
                                                          {QStringLiteral("pad"), QString(8000, QLatin1Char('x'))}});
        QCOMPARE(LoopbackClient().get("/callback?id_token=" + QUrl::toPercentEncoding(token)).status, 200);
        QCOMPARE(signIn.result(), std::optional<QString>(token));
    }
};

QTEST_GUILESS_MAIN(TestDesktopGoogleAuth)
#include "tst_desktop_google_auth.moc"
