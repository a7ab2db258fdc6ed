/*
 * Exercises ApiService against a scripted local HTTP server held by BackendHarness, checking each
 * request byte for byte and each way an answer is read. A test usually builds its own harness,
 * signs in with a token, queues scripted replies, starts a call and resolves it with await or
 * failureOf. failureOf hands back the raised exception so failureKind and errorText can classify
 * it as api, decode, read, transport, timeout, other or none. The session-expiry and
 * lowest-app-version hooks are set through static ApiService setters, so a test installs its own
 * and cleanup resets them. Parameterised tests take their rows from the matching _data slot.
 */
#include "support/test_helpers.h"
#include "services/http_transport.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

using namespace quorvane;
using namespace quorvane::testing;
using Json = nlohmann::json;

namespace {

// Row identifiers for the catalogue test. A row stores one of these as an int, because the data
// column is int, and run maps it back to a call; the switch matches by name, so the order here
// does not matter. CreateTopUpIntentRound exists only to send a second amount, 100, so that both
// 25 and 100 can be compared with their encoded forms.
enum Operation {
    Logout, GetAccount, GetDashboardData, GetStoreSettings, UpdateProfitMargin, UpdateStoreName, UpdateCurrency,
    ToggleStorefront, ToggleSupportChat, GetProducts, ToggleProduct, GetSetupStatus, CompleteOnboarding,
    UpdateSubdomain, UpdateCustomDomain, UpdateColors, GetStripeConnectUrl, GetAutoLoginUrl, GetClients,
    GetClientsSearch, GetClientDetail, GetClientServices, GetTickets, CreateTicket, GetTicketMessages,
    SendTicketReply, CloseTicket, GetWalletData, CreateTopUpIntent, CreateTopUpIntentRound, GetCards,
    SetDefaultCard, DeleteCard, GetNotifications, DismissNotification, DismissAllNotifications, UpdateTwoFactor,
    UpdatePushOptIn, UpdateAutoTopup, RequestAccountDeletion,
};

// Runs one catalogue operation and drops its result; failures are raised.
QCoro::Task<void> run(ApiService api, int operation)
{
    // Each case awaits its call and discards the result. The arguments are fixed so that
    // sendsTheCatalogueExactly_data can state the exact body each call must produce. An int
    // matching no case runs nothing, and the test's check that a request was sent would then fail.
    switch (operation) {
    case Logout: co_await api.logout(); break;
    case GetAccount: co_await api.getAccount(); break;
    case GetDashboardData: co_await api.getDashboardData(); break;
    case GetStoreSettings: co_await api.getStoreSettings(); break;
    case UpdateProfitMargin: co_await api.updateProfitMargin(35); break;
    case UpdateStoreName: co_await api.updateStoreName(QStringLiteral("Ann & Bo's")); break;
    // The symbol is a non-ASCII character; the expected body shows it as percent-encoded UTF-8. It
    // also shows a currency_rate=1.0 field, although no rate is passed here.
    case UpdateCurrency: co_await api.updateCurrency(QStringLiteral("EUR"), QStringLiteral(u"€")); break;
    case ToggleStorefront: co_await api.toggleStorefront(true); break;
    case ToggleSupportChat: co_await api.toggleSupportChat(false); break;
    case GetProducts: co_await api.getProducts(); break;
    case ToggleProduct: co_await api.toggleProduct(QStringLiteral("web_hosting"), false); break;
    case GetSetupStatus: co_await api.getSetupStatus(); break;
    case CompleteOnboarding: co_await api.completeOnboarding(); break;
    case UpdateSubdomain: co_await api.updateSubdomain(QStringLiteral("shop")); break;
    case UpdateCustomDomain: co_await api.updateCustomDomain(QStringLiteral("shop.example.com")); break;
    case UpdateColors: co_await api.updateColors(QStringLiteral("#0369a1"), QStringLiteral("#075985")); break;
    case GetStripeConnectUrl: co_await api.getStripeConnectUrl(); break;
    case GetAutoLoginUrl: co_await api.getAutoLoginUrl(QStringLiteral("add-client")); break;
    case GetClients: co_await api.getClients(); break;
    // The search text holds a space and a literal plus. The expected body sends the space as + and
    // the plus as %2B, so the server can still tell them apart.
    case GetClientsSearch: co_await api.getClients(QStringLiteral("jo doe+1")); break;
    case GetClientDetail: co_await api.getClientDetail(7); break;
    case GetClientServices: co_await api.getClientServices(9); break;
    case GetTickets: co_await api.getTickets(); break;
    // The embedded newline must arrive as %0A, with the spaces as +.
    case CreateTicket: co_await api.createTicket(QStringLiteral("Help"), QStringLiteral("Line 1\nLine 2")); break;
    case GetTicketMessages: co_await api.getTicketMessages(12); break;
    case SendTicketReply: co_await api.sendTicketReply(12, QStringLiteral("Thanks!")); break;
    case CloseTicket: co_await api.closeTicket(12); break;
    case GetWalletData: co_await api.getWalletData(); break;
    case CreateTopUpIntent: co_await api.createTopUpIntent(25); break;
    case CreateTopUpIntentRound: co_await api.createTopUpIntent(100); break;
    case GetCards: co_await api.getCards(); break;
    case SetDefaultCard: co_await api.setDefaultCard(QStringLiteral("pm_1")); break;
    case DeleteCard: co_await api.deleteCard(QStringLiteral("pm_2")); break;
    case GetNotifications: co_await api.getNotifications(); break;
    case DismissNotification: co_await api.dismissNotification(7); break;
    case DismissAllNotifications: co_await api.dismissAllNotifications(); break;
    case UpdateTwoFactor: co_await api.updateTwoFactor(true); break;
    case UpdatePushOptIn: co_await api.updatePushOptIn(false); break;
    // The two amounts come back in the body as minimum_balance=50.0 and topup_amount=12.5, so 5000
    // and 1250 are hundredths of the amounts sent.
    case UpdateAutoTopup: co_await api.updateAutoTopup(true, 5000, 1250); break;
    case RequestAccountDeletion: co_await api.requestAccountDeletion(); break;
    default: break;
    }
}

// Wraps already-encoded JSON as the data of a successful answer. The bytes are inserted raw, so
// they must be valid JSON themselves; envelope("{}") gives {"success":true,"data":{}}.
QByteArray envelope(const QByteArray &data)
{
    return "{\"success\":true,\"data\":" + data + "}";
}

// Builds a failed answer whose data.message is the given text, inserted between quotes as is; the
// rows pass plain words so the result stays valid JSON.
QByteArray refusal(const QByteArray &message)
{
    return "{\"success\":false,\"data\":{\"message\":\"" + message + "\"}}";
}

} // namespace

// Qt Test class. Each private slot is one test, a slot ending in _data supplies rows for the slot
// of the same name, and cleanup runs after every test.
class TestApiService : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs after each test. Several tests install hooks whose lambdas capture locals by reference,
    // and resetting here keeps a later test from calling a hook bound to a finished test's stack.
    void cleanup() { ApiService::resetHooks(); }

    void defaultEndpointAndLimits()
    {
        // The base URL comes from the environment for this read only, and it is unset at once so
        // no later test sees it. The expected values show the admin-ajax path appended to that
        // base, and limits of 20 s for actions, 60 s for uploads and 15 s for sign-in.
        qputenv("QUORVANE_PANEL_BASE_URL", "http://127.0.0.1:9/");
        const BackendConfig config = BackendConfig::fromBuildSettings();
        qunsetenv("QUORVANE_PANEL_BASE_URL");
        QCOMPARE(config.endpoint, QUrl(QStringLiteral("http://127.0.0.1:9/wp-admin/admin-ajax.php")));
        QCOMPARE(config.actionTimeout, std::chrono::milliseconds(20000));
        QCOMPARE(config.uploadTimeout, std::chrono::milliseconds(60000));
        QCOMPARE(config.signInTimeout, std::chrono::milliseconds(15000));
    }

    // Two ways of having no usable session: never signing in, and signing in with an empty token.
    void sendsNothingWithoutASession_data()
    {
        QTest::addColumn<QString>("token"); // "-" for none stored
        QTest::newRow("no token") << QStringLiteral("-");
        QTest::newRow("empty token") << QString();
    }

    void sendsNothingWithoutASession()
    {
        QFETCH(QString, token);
        BackendHarness h;
        // A "-" row never signs in; the empty row signs in with an empty string, which must count
        // as no session.
        if (token != QLatin1String("-"))
            h.signIn(token);
        // The check comes before any network use: the call fails with kind api and the fixed text
        // Not authenticated.
        const auto failure = failureOf(h.api().getAccount());
        QCOMPARE(failureKind(failure), QStringLiteral("api"));
        QCOMPARE(errorText(failure), QStringLiteral("Not authenticated"));
        // The path does not exist, yet the failure is api rather than the transport kind that
        // unreadableFileIsNotSent gets. So the session is checked before the file is read.
        QCOMPARE(failureKind(failureOf(h.api().uploadLogo(QStringLiteral("/nonexistent")))), QStringLiteral("api"));
        QCOMPARE(h.server.requestCount(), 0);
    }

    // Each row pairs an operation with its exact urlencoded body: the action first, then the
    // fields in a fixed order. Worked encodings: the store name's & and ' become %26 and %27 with
    // spaces as +, # in the colours becomes %23, ! becomes %21, and booleans go as 1 or 0. Some
    // calls share an action: getStoreSettings uses the dashboard action, getClientServices the
    // client_detail one, and dismissAllNotifications sends all=1 where dismissNotification sends
    // an id.
    void sendsTheCatalogueExactly_data()
    {
        QTest::addColumn<int>("operation");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("logout") << int(Logout) << QByteArray("action=quorvane_mobile_logout");
        QTest::newRow("getAccount") << int(GetAccount) << QByteArray("action=quorvane_mobile_get_account");
        QTest::newRow("getDashboardData") << int(GetDashboardData) << QByteArray("action=quorvane_mobile_dashboard");
        QTest::newRow("getStoreSettings") << int(GetStoreSettings) << QByteArray("action=quorvane_mobile_dashboard");
        QTest::newRow("updateProfitMargin") << int(UpdateProfitMargin) << QByteArray("action=quorvane_mobile_update_profit_margin&profit_margin=35");
        QTest::newRow("updateStoreName") << int(UpdateStoreName) << QByteArray("action=quorvane_mobile_update_store_name&portal_name=Ann+%26+Bo%27s");
        QTest::newRow("updateCurrency") << int(UpdateCurrency) << QByteArray("action=quorvane_mobile_update_currency&currency_code=EUR&currency_symbol=%E2%82%AC&currency_rate=1.0");
        QTest::newRow("toggleStorefront") << int(ToggleStorefront) << QByteArray("action=quorvane_mobile_toggle_storefront&enabled=1");
        QTest::newRow("toggleSupportChat") << int(ToggleSupportChat) << QByteArray("action=quorvane_mobile_toggle_chat&enabled=0");
        QTest::newRow("getProducts") << int(GetProducts) << QByteArray("action=quorvane_mobile_get_products");
        QTest::newRow("toggleProduct") << int(ToggleProduct) << QByteArray("action=quorvane_mobile_toggle_product&product_key=web_hosting&is_active=0");
        QTest::newRow("getSetupStatus") << int(GetSetupStatus) << QByteArray("action=quorvane_mobile_get_setup_status");
        QTest::newRow("completeOnboarding") << int(CompleteOnboarding) << QByteArray("action=quorvane_mobile_complete_onboarding");
        QTest::newRow("updateSubdomain") << int(UpdateSubdomain) << QByteArray("action=quorvane_mobile_update_subdomain&subdomain=shop");
        QTest::newRow("updateCustomDomain") << int(UpdateCustomDomain) << QByteArray("action=quorvane_mobile_update_custom_domain&custom_domain=shop.example.com");
        QTest::newRow("updateColors") << int(UpdateColors) << QByteArray("action=quorvane_mobile_update_colors&primary_color=%230369a1&secondary_color=%23075985");
        QTest::newRow("getStripeConnectUrl") << int(GetStripeConnectUrl) << QByteArray("action=quorvane_mobile_get_stripe_connect_url");
        QTest::newRow("getAutoLoginUrl") << int(GetAutoLoginUrl) << QByteArray("action=quorvane_mobile_get_autologin_url&section=add-client");
        QTest::newRow("getClients unfiltered") << int(GetClients) << QByteArray("action=quorvane_mobile_clients");
        QTest::newRow("getClients search") << int(GetClientsSearch) << QByteArray("action=quorvane_mobile_clients&search=jo+doe%2B1");
        QTest::newRow("getClientDetail") << int(GetClientDetail) << QByteArray("action=quorvane_mobile_client_detail&client_id=7");
        QTest::newRow("getClientServices") << int(GetClientServices) << QByteArray("action=quorvane_mobile_client_detail&client_id=9");
        QTest::newRow("getTickets") << int(GetTickets) << QByteArray("action=quorvane_mobile_tickets");
        QTest::newRow("createTicket") << int(CreateTicket) << QByteArray("action=quorvane_mobile_create_ticket&subject=Help&message=Line+1%0ALine+2");
        QTest::newRow("getTicketMessages") << int(GetTicketMessages) << QByteArray("action=quorvane_mobile_ticket_messages&ticket_id=12");
        QTest::newRow("sendTicketReply") << int(SendTicketReply) << QByteArray("action=quorvane_mobile_reply_ticket&ticket_id=12&message=Thanks%21");
        QTest::newRow("closeTicket") << int(CloseTicket) << QByteArray("action=quorvane_mobile_close_ticket&ticket_id=12");
        QTest::newRow("getWalletData") << int(GetWalletData) << QByteArray("action=quorvane_mobile_wallet");
        // Amounts always carry two decimals here: 25 becomes 25.00 and 100 becomes 100.00.
        QTest::newRow("createTopUpIntent 25") << int(CreateTopUpIntent) << QByteArray("action=quorvane_mobile_create_topup_intent&amount=25.00");
        QTest::newRow("createTopUpIntent 100") << int(CreateTopUpIntentRound) << QByteArray("action=quorvane_mobile_create_topup_intent&amount=100.00");
        QTest::newRow("getCards") << int(GetCards) << QByteArray("action=quorvane_mobile_get_cards");
        QTest::newRow("setDefaultCard") << int(SetDefaultCard) << QByteArray("action=quorvane_mobile_set_default_card&payment_method_id=pm_1");
        QTest::newRow("deleteCard") << int(DeleteCard) << QByteArray("action=quorvane_mobile_delete_card&payment_method_id=pm_2");
        QTest::newRow("getNotifications") << int(GetNotifications) << QByteArray("action=quorvane_mobile_notifications");
        QTest::newRow("dismissNotification") << int(DismissNotification) << QByteArray("action=quorvane_mobile_dismiss_notification&notification_id=7");
        QTest::newRow("dismissAllNotifications") << int(DismissAllNotifications) << QByteArray("action=quorvane_mobile_dismiss_notification&all=1");
        QTest::newRow("updateTwoFactor") << int(UpdateTwoFactor) << QByteArray("action=quorvane_mobile_update_2fa&enabled=1");
        QTest::newRow("updatePushOptIn") << int(UpdatePushOptIn) << QByteArray("action=quorvane_mobile_update_push_opt&enabled=0");
        QTest::newRow("updateAutoTopup") << int(UpdateAutoTopup) << QByteArray("action=quorvane_mobile_update_autotopup&enabled=1&minimum_balance=50.0&topup_amount=12.5");
        // Account deletion carries a fixed confirm=DELETE field besides the action.
        QTest::newRow("requestAccountDeletion") << int(RequestAccountDeletion) << QByteArray("action=quorvane_mobile_delete_account&confirm=DELETE");
    }

    // Checks only what goes out for each row: method, path, body, token header and content type.
    void sendsTheCatalogueExactly()
    {
        QFETCH(int, operation);
        QFETCH(QByteArray, body);
        BackendHarness h;
        h.signIn(QStringLiteral("tok-123"));
        // Whatever the answer does to the reading, the request is what is checked here.
        failureOf(run(h.api(), operation));
        QVERIFY(h.server.requestCount() >= 1);
        // Only the first recorded request is compared; the line above only asks for at least one.
        // Every action is a POST to the same path, carrying the token in X-QV-TOKEN and a form
        // content type.
        const RecordedRequest request = h.server.requests().first();
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.path, QByteArray("/wp-admin/admin-ajax.php"));
        QCOMPARE(request.body, body);
        QCOMPARE(request.header("X-QV-TOKEN"), QByteArray("tok-123"));
        QCOMPARE(request.header("Content-Type"), QByteArray("application/x-www-form-urlencoded"));
    }

    // Columns: HTTP status, raw body, the expected failure kind ("none" for success), and the
    // expected outcome.
    void unwrapsTheEnvelope_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("result"); // the record read from data (its name), or the error text
        QTest::newRow("success") << 200 << envelope(R"({"user":{"name":"Ann"}})") << QStringLiteral("none") << QStringLiteral("Ann");
        QTest::newRow("data a list") << 200 << envelope("[1,2]") << QStringLiteral("none") << QString();
        QTest::newRow("data absent") << 200 << QByteArray(R"({"success":true})") << QStringLiteral("none") << QString();
        // HTTP 500 with success true still succeeds, and 403 with a refusal gives the refusal's
        // own text. Only the success field decides the outcome, never the status code.
        QTest::newRow("HTTP 500 with success") << 500 << envelope(R"({"user":{"name":"Bo"}})") << QStringLiteral("none") << QStringLiteral("Bo");
        // Only the JSON boolean true counts as success; 1 and the text "true" both fail. When
        // data.message is missing or null, or data is not an object, the text falls back to
        // Request failed; the number 42 is turned into the text 42.
        QTest::newRow("success 1") << 200 << QByteArray(R"({"success":1,"data":{"message":"Odd"}})") << QStringLiteral("api") << QStringLiteral("Odd");
        QTest::newRow("success text true") << 200 << QByteArray(R"({"success":"true"})") << QStringLiteral("api") << QStringLiteral("Request failed");
        QTest::newRow("success absent") << 200 << QByteArray(R"({"data":{}})") << QStringLiteral("api") << QStringLiteral("Request failed");
        QTest::newRow("refusal kept verbatim") << 200 << refusal("Store Name Taken") << QStringLiteral("api") << QStringLiteral("Store Name Taken");
        QTest::newRow("refusal with HTTP 403") << 403 << refusal("Nope") << QStringLiteral("api") << QStringLiteral("Nope");
        QTest::newRow("null message") << 200 << QByteArray(R"({"success":false,"data":{"message":null}})") << QStringLiteral("api") << QStringLiteral("Request failed");
        QTest::newRow("numeric message in text form") << 200 << QByteArray(R"({"success":false,"data":{"message":42}})") << QStringLiteral("api") << QStringLiteral("42");
        QTest::newRow("data not an object") << 200 << QByteArray(R"({"success":false,"data":"boom"})") << QStringLiteral("api") << QStringLiteral("Request failed");
    }

    void unwrapsTheEnvelope()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, kind);
        QFETCH(QString, result);
        BackendHarness h;
        h.signIn();
        h.server.enqueueJson(body, status);
        Account account;
        std::exception_ptr failure;
        try {
            // Caught here instead of through failureOf, so the account read on success stays
            // available for the comparison below.
            account = await(h.api().getAccount());
        } catch (...) {
            failure = std::current_exception();
        }
        QCOMPARE(failureKind(failure), kind);
        QCOMPARE(failure ? errorText(failure) : account.name(), result);
        // None of these messages reads as an expired session, so the stored token must survive
        // every row.
        QCOMPARE(h.credentials.value(SessionStorage::tokenKey()), std::optional(QStringLiteral("tok-123")));
    }

    // Cookies from one answer must not go back with the next request, and a redirect must be read
    // as the answer instead of being followed.
    void keepsNoCookiesAndFollowsNoRedirects()
    {
        BackendHarness h;
        h.signIn();
        // The first answer tries to set a cookie; the second request must not send a Cookie
        // header.
        ScriptedReply withCookie = ScriptedReply::json(envelope("{}"));
        withCookie.extraHeaders << "Set-Cookie: wordpress_logged_in=abc; Path=/";
        h.server.enqueue(withCookie);
        await(h.api().getAccount());
        // A 302 with an HTML body. The decode failure, the count of two requests and the original
        // path on the last one show the redirect was read as the answer and not followed.
        ScriptedReply redirect = ScriptedReply::json("<a>moved</a>", 302);
        redirect.extraHeaders << "Location: /elsewhere";
        h.server.enqueue(redirect);
        QCOMPARE(failureKind(failureOf(h.api().getAccount())), QStringLiteral("decode"));
        QCOMPARE(h.server.requestCount(), 2);
        QVERIFY(!h.server.lastRequest().hasHeader("Cookie"));
        QCOMPARE(h.server.lastRequest().path, QByteArray("/wp-admin/admin-ajax.php"));
    }

    // Messages that count as expiry contain expired or unauthorized in any letter case, even
    // inside a longer token such as session_expired_42. "authorized only" does not contain the
    // whole word, so it does not match.
    void expiredSessionClearsAndCallsTheHook_data()
    {
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<bool>("expired");
        QTest::newRow("expired in capitals") << QByteArray("Token EXPIRED") << true;
        QTest::newRow("unauthorized") << QByteArray("Unauthorized request") << true;
        QTest::newRow("inside a word") << QByteArray("session_expired_42") << true;
        QTest::newRow("other text") << QByteArray("Invalid margin") << false;
        QTest::newRow("near miss") << QByteArray("authorized only") << false;
    }

    void expiredSessionClearsAndCallsTheHook()
    {
        QFETCH(QByteArray, message);
        QFETCH(bool, expired);
        BackendHarness h;
        h.signIn();
        // Two preference entries stand in for session details, so the test can tell whether expiry
        // clears them.
        h.preferences.setValue(SessionStorage::nameKey(), QStringLiteral("Ann"));
        h.preferences.setValue(SessionStorage::emailKey(), QStringLiteral("ann@example.com"));
        int calls = 0;
        ApiService::setOnSessionExpired([&calls] { ++calls; });
        h.server.enqueueJson(refusal(message));

        // On expiry the error text is replaced with Session expired and the hook runs once.
        // Otherwise the server's text is kept and the hook never runs.
        const auto failure = failureOf(h.api().getTickets());
        QCOMPARE(failureKind(failure), QStringLiteral("api"));
        QCOMPARE(errorText(failure), expired ? QStringLiteral("Session expired") : QString::fromUtf8(message));
        QCOMPARE(calls, expired ? 1 : 0);
        if (expired) {
            // QTRY polls while processing events, so the token and preferences may be cleared
            // after the failure has already reached the caller.
            QTRY_COMPARE(h.credentials.value(SessionStorage::tokenKey()), std::nullopt);
            QTRY_VERIFY(h.preferences.entries().isEmpty());
        } else {
            // The short wait gives any late clearing a chance to run before the test asserts that
            // it did not.
            QTest::qWait(20);
            QCOMPARE(h.credentials.value(SessionStorage::tokenKey()), std::optional(QStringLiteral("tok-123")));
            QCOMPARE(h.preferences.entries().size(), 2);
        }
    }

    // A request sent before the token was replaced (a password change while
    // the home screen's first reads run) is refused for its old token: that
    // is no end of the session that now stands.
    void refusalOfAReplacedTokenLeavesTheNewSession()
    {
        // The refusal is held, so the request is in flight with tok-123 when the token is
        // replaced. heldCount reaching 1 proves the request reached the server first.
        BackendHarness h;
        h.signIn();
        int calls = 0;
        ApiService::setOnSessionExpired([&calls] { ++calls; });
        ScriptedReply refused = ScriptedReply::json(refusal("Unauthorized request"));
        refused.held = true;
        h.server.enqueue(refused);
        auto read = h.api().getTickets();
        QTRY_COMPARE(h.server.heldCount(), 1);
        // The new token is written straight into storage, not through a sign-in call, before the
        // held refusal is released.
        testing::await(h.storage().write(SessionStorage::tokenKey(), QStringLiteral("tok-new")));
        h.server.releaseHeld(0);

        const auto failure = failureOf(std::move(read));
        // The request went out with a token that is no longer stored. Its refusal therefore keeps
        // its own text, the hook stays uncalled and tok-new survives.
        QCOMPARE(errorText(failure), QStringLiteral("Unauthorized request"));
        QCOMPARE(calls, 0);
        QCOMPARE(h.credentials.value(SessionStorage::tokenKey()), std::optional(QStringLiteral("tok-new")));

        // The new token's own expiry still ends the session.
        h.server.enqueueJson(refusal("Unauthorized request"));
        QCOMPARE(errorText(failureOf(h.api().getTickets())), QStringLiteral("Session expired"));
        QCOMPARE(calls, 1);
        QTRY_COMPARE(h.credentials.value(SessionStorage::tokenKey()), std::nullopt);
    }

    // The backend refuses the old token as soon as it takes a password
    // change, before the answer carrying the new one has been stored.
    void refusalDuringAPasswordChangeLeavesTheSession()
    {
        // The password-change answer carries the new token and is held, so the change is pending
        // while another read is refused.
        BackendHarness h;
        h.signIn();
        int calls = 0;
        ApiService::setOnSessionExpired([&calls] { ++calls; });
        ScriptedReply changed = ScriptedReply::json(R"({"success":true,"data":{"token":"tok-new"}})");
        changed.held = true;
        h.server.enqueue(changed);
        auto change = h.api().changePassword(QStringLiteral("old-pass"), QStringLiteral("new-pass-1"));
        QTRY_COMPARE(h.server.heldCount(), 1);

        // While the change is pending, an unauthorized refusal passes through as is: no Session
        // expired text and no hook call.
        h.server.enqueueJson(refusal("Unauthorized request"));
        QCOMPARE(errorText(failureOf(h.api().getTickets())), QStringLiteral("Unauthorized request"));
        QCOMPARE(calls, 0);

        // Once released, the change succeeds and its token replaces the old one; the hook is never
        // called in the whole sequence.
        h.server.releaseHeld(0);
        QVERIFY(testing::await(std::move(change)).success);
        QCOMPARE(h.credentials.value(SessionStorage::tokenKey()), std::optional(QStringLiteral("tok-new")));
        QCOMPARE(calls, 0);
    }

    void twoExpiredRequestsBothCallTheHook()
    {
        BackendHarness h;
        h.signIn();
        int calls = 0;
        ApiService::setOnSessionExpired([&calls] { ++calls; });
        // Every request gets the same refusal. Both calls start before either is awaited, and each
        // calls the hook, so calls ends at 2: expiry reports are not merged.
        h.server.setDefaultReply(ScriptedReply::json(refusal("expired")));
        auto first = h.api().getWalletData();
        auto second = h.api().getNotifications();
        QCOMPARE(errorText(failureOf(std::move(first))), QStringLiteral("Session expired"));
        QCOMPARE(errorText(failureOf(std::move(second))), QStringLiteral("Session expired"));
        QCOMPARE(calls, 2);
    }

    // The hook fires only for a non-empty text min_app_version on a successful answer. An empty
    // text, a number, an absent key, or the key on a refusal all leave it uncalled.
    void minAppVersionHook_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("reported"); // "-" when the hook must not be called
        QTest::newRow("text") << envelope(R"({"min_app_version":"1.4.0"})") << QStringLiteral("1.4.0");
        QTest::newRow("empty text") << envelope(R"({"min_app_version":""})") << QStringLiteral("-");
        QTest::newRow("number") << envelope(R"({"min_app_version":2})") << QStringLiteral("-");
        QTest::newRow("absent") << envelope("{}") << QStringLiteral("-");
        QTest::newRow("on a refusal") << QByteArray(R"({"success":false,"data":{"message":"x","min_app_version":"9.0.0"}})") << QStringLiteral("-");
    }

    void minAppVersionHook()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, reported);
        BackendHarness h;
        h.signIn();
        h.server.enqueueJson(body);
        QStringList calls;
        // callerHasData becomes true only after failureOf returns. A hook running later would
        // leave calledBeforeReturn false, so the hook must run while the call is still resolving.
        // The flag starts true so rows without a call pass.
        bool callerHasData = false;
        bool calledBeforeReturn = true;
        ApiService::setOnMinAppVersion([&](const QString &version) {
            calls << version;
            calledBeforeReturn = !callerHasData;
        });
        failureOf(h.api().getAccount());
        callerHasData = true;
        QCOMPARE(calls, reported == QLatin1String("-") ? QStringList() : QStringList{reported});
        QVERIFY(calledBeforeReturn);
    }

    void hooksAreReplacedNotAdded()
    {
        BackendHarness h;
        h.signIn();
        QStringList seen;
        // Two setters in a row: only the second lambda may run, so setting a hook replaces the
        // previous one instead of adding to it.
        ApiService::setOnMinAppVersion([&seen](const QString &) { seen << QStringLiteral("first"); });
        ApiService::setOnMinAppVersion([&seen](const QString &) { seen << QStringLiteral("second"); });
        h.server.enqueueJson(envelope(R"({"min_app_version":"2.0.0"})"));
        await(h.api().getAccount());
        QCOMPARE(seen, QStringList{QStringLiteral("second")});
    }

    // decode rows fail as JSON: empty, HTML, a top level that is not an object, truncated,
    // trailing bytes, invalid UTF-8, an unpaired surrogate escape, a number beyond double range,
    // and extreme nesting. read rows parse but have the wrong shape for clients. The last two rows
    // must succeed.
    void malformedBodiesNeverReadAsSuccess_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("kind");
        QTest::newRow("empty body") << QByteArray() << QStringLiteral("decode");
        QTest::newRow("HTML") << QByteArray("<html><body>Fatal error</body></html>") << QStringLiteral("decode");
        QTest::newRow("top-level list") << QByteArray(R"([{"success":true}])") << QStringLiteral("decode");
        QTest::newRow("top-level text") << QByteArray(R"("success")") << QStringLiteral("decode");
        QTest::newRow("top-level true") << QByteArray("true") << QStringLiteral("decode");
        QTest::newRow("truncated") << QByteArray(R"({"success":true,"data":{"clients":[{"id":1},)") << QStringLiteral("decode");
        QTest::newRow("trailing garbage") << envelope(R"({"clients":[]})") + "xyz" << QStringLiteral("decode");
        QTest::newRow("invalid UTF-8") << QByteArray("{\"success\":true,\"data\":{\"clients\":[{\"name\":\"\xC3\x28\"}]}}") << QStringLiteral("decode");
        QTest::newRow("lone surrogate escape") << QByteArray(R"({"success":true,"data":{"clients":[{"name":"\ud800"}]}})") << QStringLiteral("decode");
        QTest::newRow("number out of range") << QByteArray(R"({"success":true,"data":{"clients":[{"id":1e400}]}})") << QStringLiteral("decode");
        // 100000 opening and closing brackets in a value beside clients. The form is valid JSON,
        // yet it must fail as decode; the last row shows a few levels inside a record are
        // accepted.
        QTest::newRow("deep nesting") << QByteArray(R"({"success":true,"data":{"clients":[],"x":)") + QByteArray(100000, '[') + QByteArray(100000, ']') + "}}" << QStringLiteral("decode");
        QTest::newRow("clients missing") << envelope("{}") << QStringLiteral("read");
        QTest::newRow("clients null") << envelope(R"({"clients":null})") << QStringLiteral("read");
        QTest::newRow("clients an object") << envelope(R"({"clients":{"id":1}})") << QStringLiteral("read");
        QTest::newRow("clients text") << envelope(R"({"clients":"none"})") << QStringLiteral("read");
        QTest::newRow("element not an object") << envelope(R"({"clients":[{"id":1},2]})") << QStringLiteral("read");
        QTest::newRow("name a number") << envelope(R"({"clients":[{"name":123}]})") << QStringLiteral("read");
        // data as a list fails as read here, though getAccount accepts it in unwrapsTheEnvelope:
        // getClients needs an object holding clients.
        QTest::newRow("data a list") << QByteArray(R"({"success":true,"data":[{"clients":[]}]})") << QStringLiteral("read");
        // Finite but huge numbers, such as 1e300 and a 20-digit negative, are still read without
        // failure.
        QTest::newRow("huge numbers still read") << envelope(R"({"clients":[{"id":1e300,"active_services_count":-99999999999999999999,"created_at":1e300}]})") << QStringLiteral("none");
        QTest::newRow("moderate nesting inside a record is fine") << envelope(R"({"clients":[{"extra":[[[[[[[[1]]]]]]]]}]})") << QStringLiteral("none");
    }

    void malformedBodiesNeverReadAsSuccess()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, kind);
        BackendHarness h;
        h.signIn();
        h.server.enqueueJson(body);
        const auto failure = failureOf(h.api().getClients());
        // Any failure must also carry some text, so none reaches the user with an empty message.
        QCOMPARE(failureKind(failure), kind);
        if (failure)
            QVERIFY(!errorText(failure).isEmpty());
    }

    // Mode 0 aims at a port whose server is gone, mode 1 drops the connection, and mode 2 promises
    // 500 body bytes in Content-Length but sends far fewer.
    void transportFailures_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("nothing listening") << 0;
        QTest::newRow("connection dropped") << 1;
        QTest::newRow("body cut short") << 2;
    }

    void transportFailures()
    {
        QFETCH(int, mode);
        BackendHarness h;
        h.signIn();
        // A copy of the harness config, so mode 0 can change the endpoint without touching the
        // harness.
        BackendConfig config = h.config();
        if (mode == 0) {
            // Its endpoint is taken while it still listens.
            ScriptedHttpServer closed;
            config.endpoint = closed.endpoint();
        } // the server goes away with this scope; its port refuses connections
        ScriptedReply reply;
        if (mode == 1)
            reply.dropConnection = true;
        if (mode == 2)
            reply.raw = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 500\r\n\r\n{\"success\":true,";
        // Qt may send a request again once when the connection closes before
        // any answer, so every attempt meets the same failure.
        h.server.setDefaultReply(reply);
        // All three modes must come out as kind transport with text starting Could not reach the
        // server; a body cut short is reported like a failed connection.
        const auto failure = failureOf(h.api(config).getAccount());
        QCOMPARE(failureKind(failure), QStringLiteral("transport"));
        QVERIFY(errorText(failure).startsWith(QLatin1String("Could not reach the server")));
    }

    // The action limit is cut to 150 ms and the reply delayed by 400 ms.
    void slowAnswerTimesOutAndTheLateAnswerIsIgnored()
    {
        BackendHarness h;
        h.signIn();
        BackendConfig config = h.config();
        config.actionTimeout = std::chrono::milliseconds(150);
        ScriptedReply slow = ScriptedReply::json(envelope(R"({"late":true})"));
        slow.delayMs = 400;
        h.server.enqueue(slow);
        int calls = 0;
        // The late reply carries no min_app_version and the second one does. If the second request
        // were resolved with the late answer, the hook would not run, so calls == 1 shows each
        // request got its own reply.
        ApiService::setOnMinAppVersion([&calls](const QString &) { ++calls; });
        const auto failure = failureOf(h.api(config).getAccount());
        QCOMPARE(failureKind(failure), QStringLiteral("timeout"));
        QCOMPARE(errorText(failure), QStringLiteral("The server took too long to respond"));
        // Let the late answer's moment pass; nothing reacts to it and the next request is fine.
        QTest::qWait(500);
        // Queued after the wait, so only the second request can consume this reply.
        h.server.enqueueJson(envelope(R"({"min_app_version":"3.0.0"})"));
        await(h.api(config).getAccount());
        QCOMPARE(calls, 1);
    }

    void bodyThatTrickles_PastTheLimitTimesOut()
    {
        BackendHarness h;
        h.signIn();
        BackendConfig config = h.config();
        config.actionTimeout = std::chrono::milliseconds(150);
        ScriptedReply trickle = ScriptedReply::json(envelope("{}"));
        trickle.bodyDelayMs = 400; // headers at once: the limit covers the complete answer
        h.server.enqueue(trickle);
        // Compare uploadLimitCoversOnlyTheStartOfTheAnswer, where the same late body succeeds
        // under the upload limit.
        QCOMPARE(failureKind(failureOf(h.api(config).getAccount())), QStringLiteral("timeout"));
    }

    // The call hands control back at once and the answer arrives through the
    // caller's own event loop: nothing is waited for with a blocking call or a
    // nested loop. The test drives the loop itself (QTRY processes events
    // without a nested loop) and notes every tick of a timer that runs at a
    // deeper loop level than the test's.
    void slowRequestDoesNotBlockTheEventLoop()
    {
        BackendHarness h;
        h.signIn();
        ScriptedReply slow = ScriptedReply::json(envelope("{}"));
        slow.delayMs = 300;
        h.server.enqueue(slow);
        // The loop depth the test runs at. A tick seen at a greater depth would mean some code ran
        // its own event loop during the call.
        const int testLevel = QThread::currentThread()->loopLevel();
        int ticks = 0;
        int nestedTicks = 0;
        QTimer ticker;
        connect(&ticker, &QTimer::timeout, this, [&] {
            ++ticks;
            if (QThread::currentThread()->loopLevel() > testLevel)
                ++nestedTicks;
        });
        // Ticks every 10 ms while the 300 ms reply is pending, so ticks > 0 shows the loop kept
        // turning.
        ticker.start(10);
        QCoro::Task<Account> pending = h.api().getAccount();
        // A blocking implementation (or one that waits in a loop of its own)
        // would have its answer before handing control back.
        QVERIFY(!pending.isReady());
        // The 15 s ceiling only bounds a stuck run; the reply comes after about 300 ms.
        QTRY_VERIFY_WITH_TIMEOUT(pending.isReady(), 15000);
        ticker.stop();
        QCOMPARE(nestedTicks, 0);
        QVERIFY(ticks > 0);
        await(std::move(pending)); // the answer itself is fine
    }

    // The warm-up connects ahead of time but sends nothing; requests after
    // it work as before.
    void warmUpConnectsWithoutSendingARequest()
    {
        BackendHarness h;
        h.signIn();
        // Warm-up is a static transport call that needs only the endpoint. One connection must
        // appear with no request on it.
        HttpTransport::warmUp(h.server.endpoint());
        QTRY_COMPARE(h.server.connectionCount(), 1);
        QCOMPARE(h.server.requestCount(), 0);
        // A normal call afterwards still works and is the only recorded request.
        await(h.api().getAccount());
        QCOMPARE(h.server.requestCount(), 1);
    }

    void manyRequestsInFlightEachGetTheirOwnAnswer()
    {
        BackendHarness h;
        h.signIn();
        // The responder builds each answer from its request. formFields().value(1) is the second
        // field, client_id, since the body is the action then client_id. The delay is 200 - id*40:
        // 160 ms for id 1, 120 for 2 and 80 for 3, so answers arrive in reverse order of sending.
        h.server.setResponder([](const RecordedRequest &request) {
            const QString id = request.formFields().value(1).second;
            ScriptedReply reply = ScriptedReply::json(envelope("{\"client\":{\"id\":" + id.toUtf8() + "}}"));
            reply.delayMs = 200 - id.toInt() * 40; // later requests answer first
            return reply;
        });
        const ApiService api = h.api();
        auto a = api.getClientDetail(1);
        auto b = api.getClientDetail(2);
        auto c = api.getClientDetail(3);
        // Awaited in sending order; each result must carry its own id, though the answers arrived
        // in reverse.
        QCOMPARE(await(std::move(a)).id(), 1);
        QCOMPARE(await(std::move(b)).id(), 2);
        QCOMPARE(await(std::move(c)).id(), 3);
    }

    void serviceMayGoAwayWhileARequestRuns()
    {
        BackendHarness h;
        h.signIn();
        ScriptedReply slow = ScriptedReply::json(envelope(R"({"clients":[{"id":5}]})"));
        slow.delayMs = 100;
        h.server.enqueue(slow);
        // Built from the harness's auth and destroyed right after the call starts; the pending
        // task must still finish and read its answer.
        auto api = std::make_unique<ApiService>(h.auth());
        auto pending = api->getClients();
        api.reset();
        const QList<Client> clients = await(std::move(pending));
        QCOMPARE(clients.size(), 1);
        QCOMPARE(clients.first().id(), 5);
    }

    // A store change is its one request; the store's holder reads the
    // record afresh afterwards (its own test covers that read).
    void storeChangesSendOnlyTheChange()
    {
        BackendHarness h;
        h.signIn();
        // The answer's content triggers no further request: the count stays at 1.
        h.server.enqueueJson(envelope(R"({"storefront_active":false})"));
        await(h.api().toggleStorefront(true));
        QCOMPARE(h.server.requestCount(), 1);
        // A refused change also sends just one request and passes the refusal's text through.
        h.server.enqueueJson(refusal("Name taken"));
        const auto failure = failureOf(h.api().updateStoreName(QStringLiteral("Shop")));
        QCOMPARE(errorText(failure), QStringLiteral("Name taken"));
        QCOMPARE(h.server.requestCount(), 2);
    }

    // Settings are read from store_settings if present and not null, else from store, else from
    // data itself. Each row gives a different portal_name in each place, so the source chosen is
    // visible.
    void storeSettingsComeFromTheFirstPresentKey_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("name");
        QTest::newRow("store_settings") << QByteArray(R"({"store_settings":{"portal_name":"A"},"store":{"portal_name":"B"},"portal_name":"C"})") << QStringLiteral("A");
        QTest::newRow("store") << QByteArray(R"({"store_settings":null,"store":{"portal_name":"B"},"portal_name":"C"})") << QStringLiteral("B");
        QTest::newRow("data itself") << QByteArray(R"({"portal_name":"C"})") << QStringLiteral("C");
    }

    void storeSettingsComeFromTheFirstPresentKey()
    {
        QFETCH(QByteArray, data);
        QFETCH(QString, name);
        BackendHarness h;
        h.signIn();
        h.server.enqueueJson(envelope(data));
        QCOMPARE(await(h.api().getStoreSettings()).storeName(), name);
    }

    // A store_settings that is present but a string fails as read; it does not fall back the way
    // null does.
    void storeSettingsThatAreNotAnObjectFail()
    {
        BackendHarness h;
        h.signIn();
        h.server.enqueueJson(envelope(R"({"store_settings":"on"})"));
        QCOMPARE(failureKind(failureOf(h.api().getStoreSettings())), QStringLiteral("read"));
    }

    void readsTheResultPatterns()
    {
        BackendHarness h;
        h.signIn();
        const ApiService api = h.api();

        // getClientDetail reads the whole data object as the client.
        h.server.enqueueJson(envelope(R"({"id":3,"name":"Whole data"})"));
        QCOMPARE(await(api.getClientDetail(3)).name(), QStringLiteral("Whole data"));
        // A missing services key gives an empty list, not a failure. The status text on_hold maps
        // to ServiceStatus::onHold.
        h.server.enqueueJson(envelope("{}"));
        QCOMPARE(await(api.getClientServices(3)).size(), 0);
        h.server.enqueueJson(envelope(R"({"services":[{"type":"vps"},{"status":"on_hold"}]})"));
        const QList<Service> services = await(api.getClientServices(3));
        QCOMPARE(services.size(), 2);
        QCOMPARE(services.at(1).status(), ServiceStatus::onHold);

        // Cards come from payment_methods, and a missing key gives an empty list.
        h.server.enqueueJson(envelope(R"({"payment_methods":[{"id":"pm_9","last4":"4242"}]})"));
        const QList<PaymentCard> cards = await(api.getCards());
        QCOMPARE(cards.size(), 1);
        QCOMPARE(cards.first().id(), QStringLiteral("pm_9"));
        h.server.enqueueJson(envelope("{}"));
        QCOMPARE(await(api.getCards()).size(), 0);

        // A missing url gives an empty connect URL, but a url that is a number makes
        // getAutoLoginUrl fail as read.
        h.server.enqueueJson(envelope("{}"));
        QCOMPARE(await(api.getStripeConnectUrl()), QString());
        h.server.enqueueJson(envelope(R"({"url":7})"));
        QCOMPARE(failureKind(failureOf(api.getAutoLoginUrl(QStringLiteral("branding")))), QStringLiteral("read"));

        // Only boolean true reads as enabled, so two_factor_enabled 1 yields false.
        h.server.enqueueJson(envelope(R"({"two_factor_enabled":1})"));
        QCOMPARE(await(api.updateTwoFactor(true)), false);
        h.server.enqueueJson(envelope(R"({"push_enabled":true})"));
        QCOMPARE(await(api.updatePushOptIn(true)), true);

        // A null auto_topup gives the default setting. In the next answer minimum_balance 25 reads
        // as 2500, the same hundredths used when sending, while topup_amount given as text reads
        // as no value.
        h.server.enqueueJson(envelope(R"({"auto_topup":null})"));
        QVERIFY(await(api.updateAutoTopup(false, 0, 0)) == AutoTopupSetting{});
        h.server.enqueueJson(envelope(R"({"auto_topup":{"enabled":true,"minimum_balance":25,"topup_amount":"50"}})"));
        QVERIFY((await(api.updateAutoTopup(true, 2500, 5000)) == AutoTopupSetting{true, qint64(2500), std::nullopt}));

        // With no message, the deletion request returns the fixed text Request received.; a
        // message in the answer replaces it.
        h.server.enqueueJson(envelope("{}"));
        QCOMPARE(await(api.requestAccountDeletion()), QStringLiteral("Request received."));
        h.server.enqueueJson(envelope(R"({"message":"Within 30 days"})"));
        QCOMPARE(await(api.requestAccountDeletion()), QStringLiteral("Within 30 days"));

        // createTicket reads data itself as the ticket. sendTicketReply reads the message object
        // inside data, and a plain-text message there fails as read.
        h.server.enqueueJson(envelope(R"({"subject":"New","status":"open"})"));
        QCOMPARE(await(api.createTicket(QStringLiteral("New"), QStringLiteral("m"))).subject(), QStringLiteral("New"));
        h.server.enqueueJson(envelope(R"({"message":{"message":"Hi","is_admin":false}})"));
        QCOMPARE(await(api.sendTicketReply(1, QStringLiteral("Hi"))).message(), QStringLiteral("Hi"));
        h.server.enqueueJson(envelope(R"({"message":"Reply sent"})"));
        QCOMPARE(failureKind(failureOf(api.sendTicketReply(1, QStringLiteral("Hi")))), QStringLiteral("read"));

        // is_active as the text "1" still counts as active. A missing products key gives an empty
        // list, while a non-object element, or an object in place of the list, fails as read.
        h.server.enqueueJson(envelope(R"({"products":[{"key":"vps","is_active":"1"}]})"));
        const QList<Product> products = await(api.getProducts());
        QCOMPARE(products.size(), 1);
        QCOMPARE(products.first().key, QStringLiteral("vps"));
        QVERIFY(products.first().active);
        h.server.enqueueJson(envelope("{}"));
        QCOMPARE(await(api.getProducts()).size(), 0);
        h.server.enqueueJson(envelope(R"({"products":[1]})"));
        QCOMPARE(failureKind(failureOf(api.getProducts())), QStringLiteral("read"));
        h.server.enqueueJson(envelope(R"({"products":{"key":"vps"}})"));
        QCOMPARE(failureKind(failureOf(api.getProducts())), QStringLiteral("read"));

        // The setup status draws on several keys: onboarding_complete false means onboarding is
        // needed, steps gives per-step flags, and the portal name and connection flag come from
        // store_settings and payment_methods.
        h.server.enqueueJson(envelope(R"({"onboarding_complete":false,"steps":{"store_name":true},)"
                                      R"("store_settings":{"portal_name":"Shop"},"payment_methods":{"stripe_connected":true}})"));
        const SetupStatus setup = await(api.getSetupStatus());
        QVERIFY(setup.needsOnboarding());
        QVERIFY(setup.storeNameDone());
        QCOMPARE(setup.portalName(), std::optional(QStringLiteral("Shop")));
        QVERIFY(setup.stripeConnected());

        // cname_target is lenient: missing or not text both give an empty string, unlike url
        // above.
        h.server.enqueueJson(envelope(R"({"cname_target":"stores.example.net"})"));
        QCOMPARE(await(api.updateCustomDomain(QStringLiteral("shop.example.com"))), QStringLiteral("stores.example.net"));
        h.server.enqueueJson(envelope("{}"));
        QCOMPARE(await(api.updateCustomDomain(QString())), QString());
        h.server.enqueueJson(envelope(R"({"cname_target":7})"));
        QCOMPARE(await(api.updateCustomDomain(QString())), QString());

        // The type text sale maps to NotificationType::storefrontSale. Unlike cards and products,
        // notifications, tickets and ticket messages fail as read when their list key is missing.
        h.server.enqueueJson(envelope(R"({"notifications":[{"id":1,"type":"sale"}]})"));
        QCOMPARE(await(api.getNotifications()).first().type(), NotificationType::storefrontSale);
        h.server.enqueueJson(envelope("{}"));
        QCOMPARE(failureKind(failureOf(api.getNotifications())), QStringLiteral("read"));
        h.server.enqueueJson(envelope("{}"));
        QCOMPARE(failureKind(failureOf(api.getTickets())), QStringLiteral("read"));
        h.server.enqueueJson(envelope("{}"));
        QCOMPARE(failureKind(failureOf(api.getTicketMessages(1))), QStringLiteral("read"));

        // Lists are read while the answer is parsed; a refusal still wins over
        // a list it carries that cannot be read, wherever "success" stands.
        h.server.enqueueJson(R"({"data":{"clients":[7],"message":"Nope"},"success":false})");
        // Here success comes after data, so the reader meets the unreadable list [7] before
        // knowing the outcome. The result must still be the refusal with its message, not a read
        // failure.
        const std::exception_ptr refused = failureOf(api.getClients());
        QCOMPARE(failureKind(refused), QStringLiteral("api"));
        QCOMPARE(errorText(refused), QStringLiteral("Nope"));
    }

    // The name comes first from user.name in the answer, trimmed. Next comes the stored name,
    // trimmed. If that is absent or blank, the stored e-mail's part before the at sign is split on
    // underscores or dots and capitalised, so first_last gives First Last. A value with no at sign
    // gives an empty name.
    void dashboardNameFallsBackToTheSession_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("storedName"); // "-" for none
        QTest::addColumn<QString>("storedEmail");
        QTest::addColumn<QString>("expected");
        QTest::newRow("from the answer") << QByteArray(R"({"user":{"name":" Ann "}})") << QStringLiteral("Stored") << QString() << QStringLiteral("Ann");
        QTest::newRow("stored name") << QByteArray("{}") << QStringLiteral("  Stored  ") << QString() << QStringLiteral("Stored");
        QTest::newRow("stored e-mail") << QByteArray("{}") << QStringLiteral("-") << QStringLiteral("first_last@example.com") << QStringLiteral("First Last");
        QTest::newRow("blank stored name, e-mail") << QByteArray("{}") << QStringLiteral("  ") << QStringLiteral("jane.doe@example.com") << QStringLiteral("Jane Doe");
        QTest::newRow("nothing") << QByteArray("{}") << QStringLiteral("-") << QStringLiteral("no-at-sign") << QString();
    }

    void dashboardNameFallsBackToTheSession()
    {
        QFETCH(QByteArray, data);
        QFETCH(QString, storedName);
        QFETCH(QString, storedEmail);
        QFETCH(QString, expected);
        BackendHarness h;
        h.signIn();
        // Stored values are written only for rows that have them, so absent and blank can be told
        // apart.
        if (storedName != QLatin1String("-"))
            h.preferences.setValue(SessionStorage::nameKey(), storedName);
        if (!storedEmail.isEmpty())
            h.preferences.setValue(SessionStorage::emailKey(), storedEmail);
        h.server.enqueueJson(envelope(data));
        QCOMPARE(await(h.api().getDashboardData()).resellerName(), expected);
    }

    void dashboardFailsOnAReadingError()
    {
        BackendHarness h;
        h.signIn();
        // A user object without a name, beside a top-level name that is a number, fails as read;
        // so does recent_activity given as an object.
        h.server.enqueueJson(envelope(R"({"user":{},"name":5})"));
        QCOMPARE(failureKind(failureOf(h.api().getDashboardData())), QStringLiteral("read"));
        h.server.enqueueJson(envelope(R"({"recent_activity":{}})"));
        QCOMPARE(failureKind(failureOf(h.api().getDashboardData())), QStringLiteral("read"));
        // A failing session lookup fails the reading too.
        h.server.enqueueJson(envelope("{}"));
        // The reply is fine, but the failing preferences store makes the session lookup fail,
        // which surfaces as kind other.
        h.preferences.setFailing(true);
        QCOMPARE(failureKind(failureOf(h.api().getDashboardData())), QStringLiteral("other"));
    }

    // Modes: accepted, refused, connection dropped, never signed in, and a failing preferences
    // store.
    void logoutNeverRaisesAndEndsTheSession_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("accepted") << 0;
        QTest::newRow("refused") << 1;
        QTest::newRow("transport failure") << 2;
        QTest::newRow("no session") << 3;
        QTest::newRow("store failure") << 4;
    }

    void logoutNeverRaisesAndEndsTheSession()
    {
        QFETCH(int, mode);
        BackendHarness h;
        if (mode != 3)
            h.signIn();
        h.preferences.setValue(SessionStorage::nameKey(), QStringLiteral("Ann"));
        if (mode == 1)
            h.server.enqueueJson(refusal("Nope"));
        if (mode == 2) {
            ScriptedReply drop;
            drop.dropConnection = true;
            h.server.setDefaultReply(drop);
        }
        if (mode == 4)
            h.preferences.setFailing(true);
        // logout must not raise in any mode. A request goes out whenever there was a session, and
        // nothing is sent without one.
        QVERIFY(!failureOf(h.api().logout()));
        if (mode == 3)
            QCOMPARE(h.server.requestCount(), 0);
        else
            QVERIFY(h.server.requestCount() >= 1);
        // The token is removed in every mode, and the preferences are emptied unless they are the
        // failing store.
        QCOMPARE(h.credentials.value(SessionStorage::tokenKey()), std::nullopt);
        if (mode != 4)
            QVERIFY(h.preferences.entries().isEmpty());
    }

    // The whole request body, byte for byte: the action part, then the file
    // part with its quoted, escaped name and the type its kind calls for.
    void uploadsTheLogoAsMultipart_data()
    {
        // The content type follows the extension in any letter case, with application/octet-stream
        // for others. In the quoted file name, a double quote, a backslash, CR and LF are
        // percent-encoded, while non-ASCII characters go as raw UTF-8 bytes.
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("quotedName");
        QTest::addColumn<QByteArray>("contentType");
        QTest::newRow("png with a space") << QStringLiteral("my logo.png") << QByteArray("my logo.png") << QByteArray("image/png");
        QTest::newRow("JPEG in capitals") << QStringLiteral("LOGO.JPEG") << QByteArray("LOGO.JPEG") << QByteArray("image/jpeg");
        QTest::newRow("jpg") << QStringLiteral("a.jpg") << QByteArray("a.jpg") << QByteArray("image/jpeg");
        QTest::newRow("gif") << QStringLiteral("a.gif") << QByteArray("a.gif") << QByteArray("image/gif");
        QTest::newRow("webp") << QStringLiteral("a.webp") << QByteArray("a.webp") << QByteArray("image/webp");
        QTest::newRow("svg") << QStringLiteral("a.svg") << QByteArray("a.svg") << QByteArray("image/svg+xml");
        QTest::newRow("quote and backslash") << QStringLiteral("say \"hi\"\\.png") << QByteArray("say %22hi%22%5C.png")
                                             << QByteArray("image/png");
        QTest::newRow("line break") << QStringLiteral("two\r\nlines.png") << QByteArray("two%0D%0Alines.png")
                                    << QByteArray("image/png");
        QTest::newRow("non-ASCII as UTF-8") << QStringLiteral("café.png") << QByteArray("caf\xc3\xa9.png") << QByteArray("image/png");
        QTest::newRow("other kind as plain bytes") << QStringLiteral("logo.bmp") << QByteArray("logo.bmp")
                                                   << QByteArray("application/octet-stream");
    }

    void uploadsTheLogoAsMultipart()
    {
        QFETCH(QString, fileName);
        QFETCH(QByteArray, quotedName);
        QFETCH(QByteArray, contentType);
        BackendHarness h;
        h.signIn();
        QTemporaryDir dir;
        const QString path = dir.filePath(fileName);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // An 8-byte prefix plus 70000 filler bytes; the whole must reappear unchanged inside the
        // body.
        const QByteArray bytes = QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(70000, 'x');
        file.write(bytes);
        file.close();
        // The upload reports the lowest accepted version like every other call.
        QStringList versions;
        ApiService::setOnMinAppVersion([&versions](const QString &version) { versions << version; });
        // The answer gives both a url and a version, so the test checks that the upload reads url
        // and also fires the hook.
        h.server.enqueueJson(envelope(R"({"url":"logo-url","min_app_version":"9.9.9"})"));

        QCOMPARE(await(h.api().uploadLogo(path)), QStringLiteral("logo-url"));
        QCOMPARE(versions, QStringList{QStringLiteral("9.9.9")});
        const RecordedRequest request = h.server.lastRequest();
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.header("X-QV-TOKEN"), QByteArray("tok-123"));
        const QByteArray type = request.header("Content-Type");
        QVERIFY(type.startsWith("multipart/form-data; boundary="));
        // The boundary is whatever follows boundary=, which is nine characters long. Surrounding
        // quotes, if present, are stripped before the boundary is used to build the expected body.
        QByteArray boundary = type.mid(type.indexOf("boundary=") + 9);
        if (boundary.startsWith('"'))
            boundary = boundary.mid(1, boundary.size() - 2);
        QVERIFY(!boundary.isEmpty());
        // Content-Length must equal the exact body size.
        QCOMPARE(request.header("Content-Length").toLongLong(), request.body.size());
        // Two parts in order, the action and then the file, each opened by --boundary and CRLF,
        // then a closing --boundary-- and a final CRLF.
        const QByteArray expected = "--" + boundary + "\r\n"
            "Content-Disposition: form-data; name=\"action\"\r\n\r\n"
            "quorvane_mobile_upload_logo\r\n"
            "--" + boundary + "\r\n"
            "Content-Disposition: form-data; name=\"file\"; filename=\"" + quotedName + "\"\r\n"
            "Content-Type: " + contentType + "\r\n\r\n"
            + bytes + "\r\n"
            "--" + boundary + "--\r\n";
        QCOMPARE(request.body, expected);
    }

    // An upload refusal without text falls back to Upload failed, not the Request failed other
    // calls use, and an expiry message still becomes Session expired. Shape errors are read, and a
    // body that is not JSON is decode.
    void uploadFailures_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("error");
        QTest::newRow("refused without text") << QByteArray(R"({"success":false})") << QStringLiteral("api") << QStringLiteral("Upload failed");
        QTest::newRow("refused") << refusal("Too big") << QStringLiteral("api") << QStringLiteral("Too big");
        QTest::newRow("expired") << refusal("Session Expired") << QStringLiteral("api") << QStringLiteral("Session expired");
        QTest::newRow("data not an object") << QByteArray(R"({"success":true,"data":"ok"})") << QStringLiteral("read") << QString();
        QTest::newRow("url a number") << envelope(R"({"url":1})") << QStringLiteral("read") << QString();
        QTest::newRow("not JSON") << QByteArray("OK") << QStringLiteral("decode") << QString();
    }

    void uploadFailures()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, kind);
        QFETCH(QString, error);
        BackendHarness h;
        h.signIn();
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("logo.png"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("png");
        file.close();
        h.server.enqueueJson(body);
        const auto failure = failureOf(h.api().uploadLogo(path));
        QCOMPARE(failureKind(failure), kind);
        // Rows with an empty error column check only the kind.
        if (!error.isEmpty())
            QCOMPARE(errorText(failure), error);
    }

    void uploadLimitCoversOnlyTheStartOfTheAnswer()
    {
        BackendHarness h;
        h.signIn();
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("logo.png"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("png");
        file.close();
        BackendConfig config = h.config();
        // The upload limit is cut to 150 ms. A reply whose headers come 400 ms late times out, but
        // one with immediate headers and a body 400 ms late succeeds, so this limit covers only
        // the start of the answer, unlike the action limit.
        config.uploadTimeout = std::chrono::milliseconds(150);

        ScriptedReply late = ScriptedReply::json(envelope(R"({"url":"u"})"));
        late.delayMs = 400;
        h.server.enqueue(late);
        QCOMPARE(failureKind(failureOf(h.api(config).uploadLogo(path))), QStringLiteral("timeout"));

        ScriptedReply trickle = ScriptedReply::json(envelope(R"({"url":"u"})"));
        trickle.bodyDelayMs = 400;
        h.server.enqueue(trickle);
        QCOMPARE(await(h.api(config).uploadLogo(path)), QStringLiteral("u"));
    }

    void unreadableFileIsNotSent()
    {
        BackendHarness h;
        h.signIn();
        // A missing file fails as transport, and nothing is sent.
        QCOMPARE(failureKind(failureOf(h.api().uploadLogo(QStringLiteral("/nonexistent/logo.png")))),
                 QStringLiteral("transport"));
        QCOMPARE(h.server.requestCount(), 0);
    }
};

// Builds the test's main function around a non-GUI Qt application, whose event loop the
// asynchronous calls and QTRY checks rely on.
QTEST_GUILESS_MAIN(TestApiService)
#include "tst_api_service.moc"
