/*
 * Drives a sandbox HTTP server end to end through SandboxClient. init() gives each test slot, and
 * each data row, a fresh server on a free port. The tests sign in to seeded accounts and check the
 * JSON envelopes, pages and status codes that come back. Helpers at the top walk answer data by
 * dotted paths and test groups of alternative keys, so one assertion accepts any of several field
 * spellings. Admin endpoints, reached with the server's admin key, read sign-in codes from the
 * outbox, install faults and add tickets or notifications. The server runs on the test's own
 * thread, so every wait here runs the event loop.
 */
#include "sandbox/command_line.h"
#include "sandbox/server/sandbox_server.h"
#include "sandbox/state/seed_data.h"
#include "sandbox_client.h"

#include <QFile>
#include <QHttpMultiPart>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

#include <memory>
#include <set>
#include <vector>

using namespace quorvane::sandbox;
using nlohmann::json;
using Fields = SandboxClient::Fields;

// QCOMPARE would try to convert JSON values to Qt's number types.
#define COMPARE_JSON(actual, expected)                                                                                 \
    do {                                                                                                               \
        const json actualValue = (actual);                                                                             \
        const json expectedValue = (expected);                                                                         \
        QVERIFY2(actualValue == expectedValue, (actualValue.dump() + " != " + expectedValue.dump()).c_str());          \
    } while (false)

namespace {

// The seeded demo account, which signs in with the default password in SandboxClient::signIn and
// has clients, tickets, cards and wallet history.
const QString kDemo = QStringLiteral("demo@quorvane.test");
// This account answers login with a challenge instead of a token, so its sign-in always goes
// through the code in the admin outbox.
const QString kTwoFactor = QStringLiteral("2fa@quorvane.test");
// The fresh account: the tests expect a zero balance, incomplete onboarding and a first top-up
// still ahead.
const QString kNew = QStringLiteral("new@quorvane.test");

// Options every test starts from. Port 0 lets the server pick a free port, and startServer then
// checks that the real port is non-zero. The admin key gates the /__sandbox endpoints. Tests that
// need other settings copy these options and change single fields.
SandboxOptions testOptions()
{
    // Fields left unset keep the defaults of SandboxOptions; for example, the clients tests expect
    // 36 demo clients and no paging from those defaults.
    SandboxOptions options;
    options.port = 0;
    options.quiet = true;
    options.adminKey = QStringLiteral("test-admin-key");
    // The 5000 ms hold is far longer than the 700 ms transfer timeout that
    // faultInjectionDoesWhatItSays sets on its client, so the client side gives up first.
    options.timeoutHoldMs = 5000;
    return options;
}

// The value under a dotted path with "[]" for "every element of this list".
std::vector<json> recordsAt(const json &data, const QString &path)
{
    // The walk starts from a one-element list, so an empty path returns the data itself and lets a
    // row check keys on the top-level object.
    std::vector<json> current{data};
    // A row with path "" therefore tests its key groups against the whole data object, as the
    // login and get_account rows do.
    if (path.isEmpty())
        return current;
    // Each dotted part maps every current value to its child. A part ending in "[]" flattens that
    // child array into the next list, so "clients[]" on {"clients":[a,b]} gives [a,b].
    for (QString part : path.split(QLatin1Char('.'))) {
        // The "[]" marker is only recognised at the end of a part, and chop(2) removes it before
        // the key is looked up.
        const bool list = part.endsWith(QLatin1String("[]"));
        if (list)
            part.chop(2);
        std::vector<json> next;
        for (const json &value : current) {
            // One value without the key empties the whole result, not just its own branch, so
            // callers that require a non-empty list fail loudly on any gap.
            if (!value.is_object() || !value.contains(part.toStdString()))
                return {};
            // value is const, so operator[] here only reads; the key's presence was checked just
            // above.
            const json &child = value[part.toStdString()];
            if (list) {
                // A list marker on something that is not an array also counts as not found, rather
                // than treating a single object as a list of one.
                if (!child.is_array())
                    return {};
                for (const json &element : child)
                    next.push_back(element);
            } else {
                next.push_back(child);
            }
        }
        // After the last part, current holds every value reached, in document order; for "a.b[]"
        // that is all elements of a.b.
        current = std::move(next);
    }
    return current;
}

// One of "a|b|c" present and not null; "!name" must be the JSON literal true or false.
bool hasKeyGroup(const json &record, const QString &group)
{
    // Non-objects, such as a null element inside a list, never satisfy a key group.
    if (!record.is_object())
        return false;
    // The "!name" form checks the JSON type, not the truthiness, so {"enabled":"1"} fails
    // "!enabled" while {"enabled":false} passes.
    if (group.startsWith(QLatin1Char('!'))) {
        const std::string key = group.mid(1).toStdString();
        return record.contains(key) && record[key].is_boolean();
    }
    // For "a|b|c" the first alternative that is present and not null is enough; {"a":null,"b":0}
    // passes "a|b" because 0 is a real value.
    for (const QString &key : group.split(QLatin1Char('|'))) {
        if (record.contains(key.toStdString()) && !record[key.toStdString()].is_null())
            return true;
    }
    return false;
}

// Returns the first listed key that is present and not null. A string comes back as is, anything
// else as its JSON text, so 12 gives "12" and true gives "true". With none found the result is an
// empty string, which callers use as their "missing" signal.
std::string firstOf(const json &record, std::initializer_list<const char *> keys)
{
    // Keys are tried in the order given. A present key holding "" still wins, so later spellings
    // are not consulted even though the result is empty.
    for (const char *key : keys) {
        if (record.contains(key) && !record[key].is_null())
            return record[key].is_string() ? record[key].get<std::string>() : record[key].dump();
    }
    return {};
}

} // namespace

// Qt Test fixture. Each slot runs against its own server, so destructive actions in one row, such
// as logout or delete_account, never reach another. The private helpers wrap common calls; the
// slots under private Q_SLOTS are the tests.
class TestSandboxServer : public QObject
{
    Q_OBJECT

private:
    // Declared before m_client, so on destruction the client, with its network manager, goes first
    // and the server last.
    std::unique_ptr<SandboxServer> m_server;
    // Its base URL always matches m_server's; startServer builds it fresh after each start because
    // the port changes between servers.
    std::unique_ptr<SandboxClient> m_client;

    // Replaces any running server with one built from options. The client is dropped first so no
    // manager still points at the old port. Assigning the new pointer destroys the old server
    // before start() is called on the new one. A failing QVERIFY here records the failure and
    // returns only from this helper.
    void startServer(SandboxOptions options = testOptions())
    {
        m_client.reset();
        m_server = std::make_unique<SandboxServer>(options);
        QString error;
        // start() reports why it could not listen through error, which becomes the failure
        // message.
        QVERIFY2(m_server->start(&error), qPrintable(error));
        QVERIFY(m_server->port() != 0);
        // baseUrl() carries the port chosen at start, so the client is only created once listening
        // succeeded.
        m_client = std::make_unique<SandboxClient>(m_server->baseUrl());
    }

    // Fills {client}, {ticket}, {card}, {notification} and {product} with
    // identifiers the signed-in account really has.
    QString resolve(QString value, const QString &token)
    {
        // Each placeholder asks the server for the signed-in account's own list and picks an id
        // from it, so rows never depend on fixed seed ids. An empty result comes back as an empty
        // string, and the caller treats that as a failed row.
        if (value == QLatin1String("{client}")) {
            const auto clients = recordsAt(m_client->post(QStringLiteral("clients"), {}, token).data(), QStringLiteral("clients[]"));
            return clients.empty() ? QString() : QString::fromStdString(firstOf(clients.front(), {"id", "client_id", "user_id"}));
        }
        if (value == QLatin1String("{ticket}")) {
            // The first ticket whose status is neither closed nor resolved is picked, because
            // reply_ticket on a closed ticket is refused (see searchTicketsAndStoreChangesBehave).
            for (const json &ticket : recordsAt(m_client->post(QStringLiteral("tickets"), {}, token).data(), QStringLiteral("tickets[]"))) {
                const std::string status = firstOf(ticket, {"status"});
                if (status != "closed" && status != "resolved")
                    return QString::fromStdString(firstOf(ticket, {"id", "ticket_id"}));
            }
            return {};
        }
        if (value == QLatin1String("{card}")) {
            const json data = m_client->post(QStringLiteral("get_cards"), {}, token).data();
            // Two answer shapes exist: the demo account lists "cards", the two-factor account
            // "payment_methods" (the get_cards rows test both).
            const auto cards = recordsAt(data, data.contains("cards") ? QStringLiteral("cards[]") : QStringLiteral("payment_methods[]"));
            // The last card is taken, so set_default_card and delete_card act on the end of the
            // list rather than its first entry.
            return cards.empty() ? QString() : QString::fromStdString(firstOf(cards.back(), {"id"}));
        }
        if (value == QLatin1String("{notification}")) {
            const auto list = recordsAt(m_client->post(QStringLiteral("notifications"), {}, token).data(), QStringLiteral("notifications[]"));
            return list.empty() ? QString() : QString::fromStdString(firstOf(list.front(), {"id", "notification_id"}));
        }
        if (value == QLatin1String("{product}")) {
            const auto list = recordsAt(m_client->post(QStringLiteral("get_products"), {}, token).data(), QStringLiteral("products[]"));
            // Products are named by key rather than by numeric id, which is what toggle_product
            // takes.
            return list.empty() ? QString() : QString::fromStdString(firstOf(list.front(), {"key", "product_key"}));
        }
        // Anything that is not a placeholder passes through unchanged, such as "40" for
        // profit_margin.
        return value;
    }

    // The wallet's data object, read through the session of token.
    json walletOf(const QString &token)
    {
        return m_client->post(QStringLiteral("wallet"), {}, token).data();
    }

    static double balanceOf(const json &wallet)
    {
        // A number stored as JSON comes back from firstOf as its dump text, such as "35", and a
        // string as itself, so both read the same here.
        const std::string text = firstOf(wallet, {"balance", "main_balance"});
        return QString::fromStdString(text).toDouble();
    }

private Q_SLOTS:
    // Qt Test calls this before every test function and, for data-driven tests, before every row,
    // giving each a newly seeded server with default options.
    void init()
    {
        startServer();
    }

    // Runs after every test function or row; the client goes before the server for the same reason
    // as in startServer.
    void cleanup()
    {
        m_client.reset();
        m_server.reset();
    }

    // Every action of the catalogue, with a valid session, answers success true
    // and carries the keys the client's readers look for (any one of the
    // alternatives of a group, not null).
    void everyActionAnswersWithTheKeysItsReadersUse_data()
    {
        // An empty account means the action runs without a session, as for login and register.
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QStringList>("fields");
        // A dotted path as read by recordsAt; every record it reaches must carry each key group.
        QTest::addColumn<QString>("path");
        // Key groups in hasKeyGroup syntax: "a|b" means any alternative present and not null, "!x"
        // means a real JSON boolean.
        QTest::addColumn<QStringList>("keys");

        const QString d = kDemo;
        const QString t = kTwoFactor;
        // Fields are "name=value" strings; a value in braces is resolved against the signed-in
        // account before sending.
        auto row = [](const char *name, const QString &account, const char *action, QStringList fields, const char *path, QStringList keys) {
            QTest::newRow(name) << account << QString::fromLatin1(action) << fields << QString::fromLatin1(path) << keys;
        };
        // Signs in the fresh account rather than the demo one, so this row does not share a
        // password with the rows that change it.
        row("login", QString(), "login", {QStringLiteral("email=new@quorvane.test"), QStringLiteral("password=demo1234"), QStringLiteral("device=linux")}, "", {QStringLiteral("token")});
        row("register", QString(), "register", {QStringLiteral("name=Ada Lovelace"), QStringLiteral("email=ada@example.test"), QStringLiteral("username=ada"), QStringLiteral("password=longenough")}, "", {QStringLiteral("token"), QStringLiteral("name|display_name|user_name")});
        row("forgot_password", QString(), "forgot_password", {QStringLiteral("email=demo@quorvane.test")}, "", {QStringLiteral("message")});
        // The token key is required because a password change hands back the one new session token
        // (see tokensAreRandomAndRevocable).
        row("change_password", d, "change_password", {QStringLiteral("current_password=demo1234"), QStringLiteral("new_password=brandnew123")}, "", {QStringLiteral("token")});
        // No keys: only a success envelope with an object as data is required.
        row("logout", d, "logout", {}, "", {});
        row("get_account", d, "get_account", {}, "", {QStringLiteral("user"), QStringLiteral("security"), QStringLiteral("notifications"), QStringLiteral("auto_topup")});
        // Runs the same action again with a path, checking the nested object's own keys rather
        // than just its presence.
        row("get_account security", d, "get_account", {}, "security", {QStringLiteral("!two_factor_enabled"), QStringLiteral("active_devices")});
        row("get_account auto_topup", d, "get_account", {}, "auto_topup", {QStringLiteral("!enabled"), QStringLiteral("topup_amount"), QStringLiteral("minimum_balance")});
        row("dashboard", d, "dashboard", {}, "", {QStringLiteral("balance"), QStringLiteral("active_clients"), QStringLiteral("active_services"), QStringLiteral("month_sales|sales_this_month"), QStringLiteral("month_revenue|revenue_this_month"), QStringLiteral("recent_activity"), QStringLiteral("user|name|reseller_name|display_name")});
        row("dashboard activity", d, "dashboard", {}, "recent_activity[]", {QStringLiteral("type"), QStringLiteral("description|message"), QStringLiteral("timestamp|date|created_at")});
        // The demo and two-factor store settings are checked separately because they differ: the
        // demo store has a subdomain and colours, the other a custom domain.
        row("store settings (demo)", d, "dashboard", {}, "store_settings", {QStringLiteral("storefront_active|storefront_enabled"), QStringLiteral("support_chat|support_chat_enabled|chat_enabled"), QStringLiteral("profit_margin|margin"), QStringLiteral("currency|currency_code"), QStringLiteral("portal_name|store_name"), QStringLiteral("subdomain"), QStringLiteral("stripe_connected"), QStringLiteral("manual_payment_connected|manual_payment"), QStringLiteral("store_url|storefront_url|live_storefront_url"), QStringLiteral("primary_color"), QStringLiteral("secondary_color"), QStringLiteral("portal_logo")});
        row("store settings (2fa)", t, "dashboard", {}, "store_settings", {QStringLiteral("storefront_active|storefront_enabled"), QStringLiteral("support_chat|support_chat_enabled|chat_enabled"), QStringLiteral("profit_margin|margin"), QStringLiteral("currency|currency_code"), QStringLiteral("portal_name|store_name"), QStringLiteral("custom_domain"), QStringLiteral("store_url|storefront_url|live_storefront_url")});
        row("update_profit_margin", d, "update_profit_margin", {QStringLiteral("profit_margin=40")}, "", {});
        row("update_store_name", d, "update_store_name", {QStringLiteral("portal_name=Reyes Cloud")}, "", {});
        row("update_currency", d, "update_currency", {QStringLiteral("currency_code=EUR"), QStringLiteral("currency_symbol=€"), QStringLiteral("currency_rate=1.0")}, "", {});
        row("toggle_storefront", d, "toggle_storefront", {QStringLiteral("enabled=0")}, "", {});
        row("toggle_chat", d, "toggle_chat", {QStringLiteral("enabled=1")}, "", {});
        row("get_products", d, "get_products", {}, "products[]", {QStringLiteral("key|product_key"), QStringLiteral("name|product_name"), QStringLiteral("is_active")});
        row("toggle_product", d, "toggle_product", {QStringLiteral("product_key={product}"), QStringLiteral("is_active=0")}, "", {});
        row("get_setup_status", d, "get_setup_status", {}, "", {QStringLiteral("!onboarding_complete"), QStringLiteral("steps"), QStringLiteral("store_settings"), QStringLiteral("payment_methods")});
        // Uses the fresh account, whose onboarding steps are all still open, so each step flag
        // must be present as a real boolean.
        row("get_setup_status steps", kNew, "get_setup_status", {}, "steps", {QStringLiteral("!store_name"), QStringLiteral("!color_scheme"), QStringLiteral("!products_selected"), QStringLiteral("!profit_margin_set")});
        row("get_setup_status payments", d, "get_setup_status", {}, "payment_methods", {QStringLiteral("!stripe_connected"), QStringLiteral("!manual_payment")});
        row("get_setup_status store", d, "get_setup_status", {}, "store_settings", {QStringLiteral("portal_name"), QStringLiteral("storefront_subdomain"), QStringLiteral("primary_color"), QStringLiteral("secondary_color"), QStringLiteral("portal_logo"), QStringLiteral("profit_margin")});
        // Also uses the fresh account, which has onboarding left to complete.
        row("complete_onboarding", kNew, "complete_onboarding", {}, "", {});
        row("update_subdomain", d, "update_subdomain", {QStringLiteral("subdomain=reyes-cloud")}, "", {QStringLiteral("cname_target")});
        row("update_custom_domain", d, "update_custom_domain", {QStringLiteral("custom_domain=shop.reyes.example")}, "", {QStringLiteral("cname_target")});
        row("update_colors", d, "update_colors", {QStringLiteral("primary_color=#0f172a"), QStringLiteral("secondary_color=#1e293b")}, "", {});
        // Signs in through the two-factor path in the test body, since this account is the one
        // checked for a payment connect URL.
        row("get_stripe_connect_url", t, "get_stripe_connect_url", {}, "", {QStringLiteral("url")});
        row("get_autologin_url add-client", d, "get_autologin_url", {QStringLiteral("section=add-client")}, "", {QStringLiteral("url")});
        row("get_autologin_url branding", d, "get_autologin_url", {QStringLiteral("section=branding")}, "", {QStringLiteral("url")});
        row("clients", d, "clients", {}, "clients[]", {QStringLiteral("id|client_id|user_id"), QStringLiteral("name|display_name|client_name"), QStringLiteral("email|user_email"), QStringLiteral("active_services_count|active_services|services_count"), QStringLiteral("created_at|registered|date_created")});
        // A search still answers with a list of client records; here at least one must match.
        row("clients search", d, "clients", {QStringLiteral("search=hosting")}, "clients[]", {QStringLiteral("id|client_id|user_id")});
        row("client_detail", d, "client_detail", {QStringLiteral("client_id={client}")}, "", {QStringLiteral("services")});
        // The {client} id comes from the first listed client, which must have at least one service
        // for services[] to be non-empty.
        row("client_detail services", d, "client_detail", {QStringLiteral("client_id={client}")}, "services[]", {QStringLiteral("id|service_id"), QStringLiteral("service_type|type|product_type"), QStringLiteral("next_billing_date|next_due"), QStringLiteral("wholesale_cost|cost|price"), QStringLiteral("status")});
        row("tickets", d, "tickets", {}, "tickets[]", {QStringLiteral("id|ticket_id"), QStringLiteral("subject|title"), QStringLiteral("status"), QStringLiteral("created_at|date_created")});
        row("create_ticket", d, "create_ticket", {QStringLiteral("subject=Need help"), QStringLiteral("message=Please call me")}, "ticket", {QStringLiteral("id|ticket_id"), QStringLiteral("subject|title"), QStringLiteral("status")});
        // {ticket} is resolved to an open ticket; at least one message must exist on it.
        row("ticket_messages", d, "ticket_messages", {QStringLiteral("ticket_id={ticket}")}, "messages[]", {QStringLiteral("id|message_id"), QStringLiteral("message|content|body"), QStringLiteral("is_admin|admin|from_admin"), QStringLiteral("created_at|date|timestamp")});
        row("reply_ticket", d, "reply_ticket", {QStringLiteral("ticket_id={ticket}"), QStringLiteral("message=Any news?")}, "message", {QStringLiteral("id|message_id"), QStringLiteral("message|content|body"), QStringLiteral("is_admin|admin|from_admin")});
        row("close_ticket", d, "close_ticket", {QStringLiteral("ticket_id={ticket}")}, "", {});
        row("wallet", d, "wallet", {}, "", {QStringLiteral("balance|main_balance"), QStringLiteral("profit|profit_balance"), QStringLiteral("transactions"), QStringLiteral("auto_topup|auto_top_up")});
        row("wallet (2fa)", t, "wallet", {}, "", {QStringLiteral("balance|main_balance"), QStringLiteral("profit|profit_balance"), QStringLiteral("auto_topup|auto_top_up")});
        row("wallet transactions", d, "wallet", {}, "transactions[]", {QStringLiteral("description|note|memo"), QStringLiteral("amount"), QStringLiteral("type"), QStringLiteral("balance_after|running_balance"), QStringLiteral("created_at|date|timestamp")});
        row("create_topup_intent", d, "create_topup_intent", {QStringLiteral("amount=25.00")}, "", {QStringLiteral("client_secret"), QStringLiteral("publishable_key"), QStringLiteral("is_first_topup")});
        // The expiry is optional (one demo card has none; walletOptionsAndDemoCards checks the rest carry it).
        row("get_cards", d, "get_cards", {}, "cards[]", {QStringLiteral("id"), QStringLiteral("brand"), QStringLiteral("last4"), QStringLiteral("is_default")});
        row("get_cards (2fa)", t, "get_cards", {}, "payment_methods[]", {QStringLiteral("id"), QStringLiteral("last4")});
        row("set_default_card", d, "set_default_card", {QStringLiteral("payment_method_id={card}")}, "", {});
        row("delete_card", d, "delete_card", {QStringLiteral("payment_method_id={card}")}, "", {});
        row("notifications", d, "notifications", {}, "notifications[]", {QStringLiteral("id|notification_id"), QStringLiteral("title"), QStringLiteral("message|body"), QStringLiteral("timestamp|created_at|date"), QStringLiteral("is_read|read")});
        row("dismiss_notification", d, "dismiss_notification", {QStringLiteral("notification_id={notification}")}, "", {});
        // all=1 clears every notification and needs no id.
        row("dismiss all", d, "dismiss_notification", {QStringLiteral("all=1")}, "", {});
        row("update_2fa", d, "update_2fa", {QStringLiteral("enabled=1")}, "", {QStringLiteral("!two_factor_enabled")});
        row("update_push_opt", d, "update_push_opt", {QStringLiteral("enabled=0")}, "", {QStringLiteral("!push_enabled")});
        row("update_autotopup", d, "update_autotopup", {QStringLiteral("enabled=1"), QStringLiteral("minimum_balance=25.0"), QStringLiteral("topup_amount=12.5")}, "auto_topup", {QStringLiteral("!enabled"), QStringLiteral("minimum_balance"), QStringLiteral("topup_amount")});
        // The literal DELETE confirmation is part of the request.
        row("delete_account", d, "delete_account", {QStringLiteral("confirm=DELETE")}, "", {QStringLiteral("message")});
    }

    // One row per call: sign in as the row's account, resolve placeholder values, post the action
    // and check every record at the path for every key group.
    void everyActionAnswersWithTheKeysItsReadersUse()
    {
        QFETCH(QString, account);
        QFETCH(QString, action);
        QFETCH(QStringList, fields);
        QFETCH(QString, path);
        QFETCH(QStringList, keys);

        QString token;
        // Reads the newest outbox message for the code; the outbox is fresh per row, so back() is
        // the code for this challenge.
        if (account == kTwoFactor) {
            // The two-factor account signs in through its code.
            const auto challenge = m_client->post(QStringLiteral("login"), {{QStringLiteral("email"), account}, {QStringLiteral("password"), QStringLiteral("demo1234")}});
            // The outbox is only readable with the admin key
            // (twoFactorSignInTakesTheCodeFromTheOutbox checks the 403 without it).
            const json outbox = m_client->admin("GET", QStringLiteral("/__sandbox/outbox"), m_server->adminKey()).data();
            const std::string code = outbox["messages"].back()["code"];
            token = QString::fromStdString(m_client->post(QStringLiteral("2fa_verify"),
                {{QStringLiteral("challenge"), QString::fromStdString(challenge.data()["challenge"].get<std::string>())},
                 {QStringLiteral("code"), QString::fromStdString(code)}, {QStringLiteral("device"), QStringLiteral("test")}}).data()["token"].get<std::string>());
        } else if (!account.isEmpty()) {
            token = m_client->signIn(account);
        }
        // A row that names an account must have signed in, otherwise every later failure would
        // only be a missing session.
        QVERIFY(account.isEmpty() || !token.isEmpty());

        Fields form;
        for (const QString &field : fields) {
            // The split is at the first '=', so a value may itself contain '='.
            const qsizetype eq = field.indexOf(QLatin1Char('='));
            // Placeholders need the token because resolve reads the account's own lists with it.
            const QString value = resolve(field.mid(eq + 1), token);
            // An unresolved placeholder (no open ticket, no card) fails here with the field's name
            // rather than sending an empty value.
            QVERIFY2(!value.isEmpty(), qPrintable(QStringLiteral("no value for ") + field));
            form.append({field.left(eq), value});
        }
        const auto answer = m_client->post(action, form, token);
        // success() demands the literal JSON true, and the failure message is the raw body.
        QVERIFY2(answer.success(), answer.body.constData());
        const auto envelope = answer.json();
        // success() only returns true after the body parsed, so the optional is dereferenced
        // without a check.
        QVERIFY((*envelope)["data"].is_object());

        const auto records = recordsAt(answer.data(), path);
        // Guards against passing vacuously: an empty list would skip the key loop.
        QVERIFY2(!records.empty(), qPrintable(QStringLiteral("nothing at ") + path));
        for (const json &record : records) {
            for (const QString &group : keys)
                QVERIFY2(hasKeyGroup(record, group), qPrintable(group + QStringLiteral(" missing in ") + QString::fromStdString(record.dump())));
        }
    }

    // Every action that needs a session; login, register, forgot_password, 2fa_verify and
    // google_auth are absent because they work without one.
    void actionsRefuseWithoutAValidToken_data()
    {
        QTest::addColumn<QString>("action");
        for (const char *action : {"logout", "get_account", "dashboard", "update_profit_margin", "update_store_name",
                                   "update_currency", "toggle_storefront", "toggle_chat", "get_products", "toggle_product",
                                   "get_setup_status", "complete_onboarding", "update_subdomain", "update_custom_domain",
                                   "update_colors", "get_stripe_connect_url", "upload_logo", "get_autologin_url", "clients",
                                   "client_detail", "tickets", "create_ticket", "ticket_messages", "reply_ticket",
                                   "close_ticket", "wallet", "create_topup_intent", "get_cards", "set_default_card",
                                   "delete_card", "notifications", "dismiss_notification", "update_2fa", "update_push_opt",
                                   "update_autotopup", "delete_account", "change_password"})
            QTest::newRow(action) << QString::fromLatin1(action);
    }

    // No token reads as "unauthorized", an unknown one as "expired": both are
    // what the client turns into "Session expired".
    void actionsRefuseWithoutAValidToken()
    {
        QFETCH(QString, action);
        // Without a token argument the request goes out with an empty token, which the server must
        // call unauthorized.
        const auto missing = m_client->post(action);
        QVERIFY(!missing.success());
        QVERIFY2(QString::fromStdString(missing.message()).contains(QLatin1String("unauthorized"), Qt::CaseInsensitive), missing.body.constData());
        // A token in the right prefix form that was never issued must read as expired, not
        // unauthorized.
        const auto unknown = m_client->post(action, {}, QStringLiteral("qv_not_a_token"));
        QVERIFY(!unknown.success());
        QVERIFY2(QString::fromStdString(unknown.message()).contains(QLatin1String("expired"), Qt::CaseInsensitive), unknown.body.constData());
    }

    void tokensAreRandomAndRevocable()
    {
        // Two sign-ins to the same account must give two distinct, separately revocable sessions.
        const QString first = m_client->signIn(kDemo);
        const QString second = m_client->signIn(kDemo);
        QVERIFY(!first.isEmpty());
        QVERIFY(first != second);
        // Logging out ends only the first session; the second keeps working.
        QVERIFY(m_client->post(QStringLiteral("logout"), {}, first).success());
        QVERIFY(!m_client->post(QStringLiteral("dashboard"), {}, first).success());
        QVERIFY(m_client->post(QStringLiteral("dashboard"), {}, second).success());

        // A password change replaces every session by the one new token.
        const auto changed = m_client->post(QStringLiteral("change_password"),
            {{QStringLiteral("current_password"), QStringLiteral("demo1234")}, {QStringLiteral("new_password"), QStringLiteral("another-pass")}}, second);
        QVERIFY(changed.success());
        // The renewed token comes in the answer's data, and the old second session stops working
        // at once.
        const QString renewed = QString::fromStdString(changed.data()["token"].get<std::string>());
        QVERIFY(!m_client->post(QStringLiteral("dashboard"), {}, second).success());
        QVERIFY(m_client->post(QStringLiteral("dashboard"), {}, renewed).success());
        // signIn returns an empty string when the sign-in is refused, so the old password now
        // fails and the new one works.
        QVERIFY(m_client->signIn(kDemo).isEmpty());
        QVERIFY(!m_client->signIn(kDemo, QStringLiteral("another-pass")).isEmpty());
    }

    void twoFactorSignInTakesTheCodeFromTheOutbox()
    {
        // The two-factor account's login succeeds but returns a challenge and no token.
        const auto login = m_client->post(QStringLiteral("login"), {{QStringLiteral("email"), kTwoFactor}, {QStringLiteral("password"), QStringLiteral("demo1234")}});
        QVERIFY(login.success());
        COMPARE_JSON(login.data()["require_2fa"], json(true));
        QVERIFY(!login.data().contains("token"));
        const QString challenge = QString::fromStdString(login.data()["challenge"].get<std::string>());

        // Without the admin key the outbox answers 403.
        QCOMPARE(m_client->get(QStringLiteral("/__sandbox/outbox")).status, 403);
        const json outbox = m_client->admin("GET", QStringLiteral("/__sandbox/outbox"), m_server->adminKey()).data();
        // The newest message is this login's, and it must be addressed to the two-factor account.
        const std::string code = outbox["messages"].back()["code"];
        COMPARE_JSON(outbox["messages"].back()["to"], json("2fa@quorvane.test"));

        // A wrong code that surely differs from the real one: if the code happens to be 000000,
        // 111111 is used instead.
        const QString wrong = QString::fromStdString(code == "000000" ? "111111" : "000000");
        // A wrong code fails without consuming the challenge, since the right code still succeeds
        // on the same challenge just after.
        QVERIFY(!m_client->post(QStringLiteral("2fa_verify"), {{QStringLiteral("challenge"), challenge}, {QStringLiteral("code"), wrong}}).success());
        const auto verified = m_client->post(QStringLiteral("2fa_verify"), {{QStringLiteral("challenge"), challenge}, {QStringLiteral("code"), QString::fromStdString(code)}});
        QVERIFY2(verified.success(), verified.body.constData());
        COMPARE_JSON(verified.data()["user"]["email"], json("2fa@quorvane.test"));
        const QString token = QString::fromStdString(verified.data()["token"].get<std::string>());
        // The token from verification opens a normal session.
        QVERIFY(m_client->post(QStringLiteral("dashboard"), {}, token).success());
        // A challenge is used once.
        QVERIFY(!m_client->post(QStringLiteral("2fa_verify"), {{QStringLiteral("challenge"), challenge}, {QStringLiteral("code"), QString::fromStdString(code)}}).success());
    }

    // Walks the OAuth-style sign-in at /o/oauth2/v2/auth: a chooser page, a pick that redirects
    // with an id token in the fragment, then google_auth exchanging that token for a session.
    void googleStandInIssuesATokenThatGoogleAuthAccepts()
    {
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("client_id"), QStringLiteral("quorvane-desktop"));
        query.addQueryItem(QStringLiteral("redirect_uri"), QStringLiteral("http://127.0.0.1:8420"));
        query.addQueryItem(QStringLiteral("response_type"), QStringLiteral("id_token"));
        query.addQueryItem(QStringLiteral("scope"), QStringLiteral("email profile openid"));
        // The nonce is an opaque value here; the test only checks it comes back unchanged in the
        // token's payload.
        query.addQueryItem(QStringLiteral("nonce"), QStringLiteral("1734390000123"));
        query.addQueryItem(QStringLiteral("prompt"), QStringLiteral("select_account"));
        const QString base = QStringLiteral("/o/oauth2/v2/auth?") + query.toString(QUrl::FullyEncoded);

        // Without a login_hint the endpoint answers with an account chooser page that lists the
        // demo account.
        const auto chooser = m_client->get(base);
        QCOMPARE(chooser.status, 200);
        QVERIFY(chooser.body.contains("demo@quorvane.test"));

        QUrlQuery pick = query;
        // login_hint and login_name pick the account, which may be one the sandbox has never seen.
        pick.addQueryItem(QStringLiteral("login_hint"), QStringLiteral("grace.new@example.test"));
        pick.addQueryItem(QStringLiteral("login_name"), QStringLiteral("Grace New"));
        const auto redirect = m_client->get(QStringLiteral("/o/oauth2/v2/auth?") + pick.toString(QUrl::FullyEncoded));
        QCOMPARE(redirect.status, 302);
        // The token is delivered in the URL fragment of a 302 to the loopback redirect_uri.
        QVERIFY2(redirect.location.startsWith("http://127.0.0.1:8420#id_token="), redirect.location.constData());
        // The fragment is parsed as a query string to get the id_token value.
        const QUrlQuery fragment(QUrl(QString::fromLatin1(redirect.location)).fragment());
        const QString idToken = fragment.queryItemValue(QStringLiteral("id_token"));
        // A JWT-shaped token: header, payload and signature separated by dots.
        const QStringList parts = idToken.split(QLatin1Char('.'));
        QCOMPARE(parts.size(), 3);
        // The payload is base64url without padding, hence Base64UrlEncoding; the nonce, email and
        // name must be the ones sent.
        const QByteArray payloadText = QByteArray::fromBase64(parts.at(1).toLatin1(), QByteArray::Base64UrlEncoding);
        const json payload = json::parse(payloadText.toStdString());
        COMPARE_JSON(payload["nonce"], json("1734390000123"));
        COMPARE_JSON(payload["email"], json("grace.new@example.test"));
        COMPARE_JSON(payload["name"], json("Grace New"));

        const auto first = m_client->post(QStringLiteral("google_auth"), {{QStringLiteral("id_token"), idToken}, {QStringLiteral("device"), QStringLiteral("linux")}});
        QVERIFY2(first.success(), first.body.constData());
        // is_new_user comes as the strings "1" and "0", not booleans, and COMPARE_JSON checks the
        // type too.
        COMPARE_JSON(first.data()["is_new_user"], json("1"));
        COMPARE_JSON(first.data()["user"]["email"], json("grace.new@example.test"));
        const QString token = QString::fromStdString(first.data()["token"].get<std::string>());
        // The new account starts with onboarding incomplete.
        COMPARE_JSON(m_client->post(QStringLiteral("get_setup_status"), {}, token).data()["onboarding_complete"], json(false));
        // The same token signs in again, now as an existing user.
        const auto again = m_client->post(QStringLiteral("google_auth"), {{QStringLiteral("id_token"), idToken}});
        COMPARE_JSON(again.data()["is_new_user"], json("0"));

        // Only tokens the stand-in signed are accepted.
        QString forged = idToken;
        // Flips the second-to-last character, inside the signature, between 'A' and 'B'. In
        // base64url the last character can carry unused low bits, so changing it might leave the
        // decoded signature intact, while the second-to-last always alters it.
        forged[forged.size() - 2] = forged.at(forged.size() - 2) == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
        QVERIFY(!m_client->post(QStringLiteral("google_auth"), {{QStringLiteral("id_token"), forged}}).success());
        // Something with three dots but no valid parts is refused as well.
        QVERIFY(!m_client->post(QStringLiteral("google_auth"), {{QStringLiteral("id_token"), QStringLiteral("not.a.jwt")}}).success());

        // Tokens go to loopback addresses only.
        QUrlQuery elsewhere = pick;
        // redirect_uri is replaced rather than added, so the request carries only the non-loopback
        // address, which gets a 400.
        elsewhere.removeAllQueryItems(QStringLiteral("redirect_uri"));
        elsewhere.addQueryItem(QStringLiteral("redirect_uri"), QStringLiteral("http://evil.example:8420"));
        QCOMPARE(m_client->get(QStringLiteral("/o/oauth2/v2/auth?") + elsewhere.toString(QUrl::FullyEncoded)).status, 400);
    }

    // Installs faults through POST /__sandbox/faults and checks that each kind changes only what
    // it names and that count-limited faults wear off.
    void faultInjectionDoesWhatItSays()
    {
        const QString token = m_client->signIn(kDemo);
        const QString key = m_server->adminKey();
        // A QVERIFY failure inside the lambda returns only from the lambda; the test still records
        // the failure.
        auto fault = [this, &key](json spec) {
            const auto answer = m_client->admin("POST", QStringLiteral("/__sandbox/faults"), key, spec);
            QVERIFY2(answer.success(), answer.body.constData());
        };

        // Without the key nothing is installed.
        QCOMPARE(m_client->admin("POST", QStringLiteral("/__sandbox/faults"), QStringLiteral("wrong"), {{"action", "tickets"}, {"kind", "refuse"}}).status, 403);
        // The rejected install really installed nothing: tickets still succeeds.
        QVERIFY(m_client->post(QStringLiteral("tickets"), {}, token).success());

        fault({{"action", "tickets"}, {"kind", "refuse"}, {"message", "Ticket system offline"}, {"count", 1}});
        const auto refused = m_client->post(QStringLiteral("tickets"), {}, token);
        QVERIFY(!refused.success());
        QCOMPARE(refused.message(), std::string("Ticket system offline"));
        // With count 1 the fault is spent after one request, so the next call answers normally.
        QVERIFY(m_client->post(QStringLiteral("tickets"), {}, token).success()); // count 1: used up

        // A fault may name the action in full, with its prefix, as well as in short form as above.
        fault({{"action", "quorvane_mobile_wallet"}, {"kind", "http_500"}, {"count", 1}});
        const auto serverError = m_client->post(QStringLiteral("wallet"), {}, token);
        QCOMPARE(serverError.status, 500);
        // http_500 changes only the status code; the body is still the normal success envelope.
        QVERIFY(serverError.success());

        fault({{"action", "notifications"}, {"kind", "non_json"}, {"count", 1}});
        const auto broken = m_client->post(QStringLiteral("notifications"), {}, token);
        QCOMPARE(broken.status, 200);
        // non_json keeps status 200 but sends a body that does not parse.
        QVERIFY(!broken.json().has_value());

        // A slow answer arrives after a quick one sent later.
        fault({{"action", "dashboard"}, {"kind", "slow"}, {"delay_ms", 1500}, {"count", 1}});
        // Sent straight through the client's network manager, not post(), because post() waits for
        // its answer and this request must stay in flight.
        QNetworkRequest slowRequest(m_client->url(QStringLiteral("/wp-admin/admin-ajax.php")));
        slowRequest.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
        slowRequest.setRawHeader("X-QV-TOKEN", token.toUtf8());
        // Raw requests name the action in full, with its prefix, in the form body.
        std::unique_ptr<QNetworkReply> slow(m_client->network().post(slowRequest, QByteArrayLiteral("action=quorvane_mobile_dashboard")));
        // A later request finishes while the slow one is still pending, so the server does not
        // answer in arrival order.
        QVERIFY(m_client->post(QStringLiteral("get_account"), {}, token).success());
        QVERIFY(!slow->isFinished());
        QSignalSpy slowDone(slow.get(), &QNetworkReply::finished);
        // The 20 s wait is far above the 1500 ms delay, so only a lost answer fails here.
        QVERIFY(slowDone.wait(20000));
        QVERIFY(slow->readAll().contains("\"success\":true"));

        // A time-out never answers; the client gives up, the server goes on.
        fault({{"action", "get_cards"}, {"kind", "timeout"}, {"count", 1}});
        QNetworkRequest hanging(m_client->url(QStringLiteral("/wp-admin/admin-ajax.php")));
        hanging.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
        hanging.setRawHeader("X-QV-TOKEN", token.toUtf8());
        // The 700 ms transfer timeout makes the client abort, which Qt reports as
        // OperationCanceledError.
        hanging.setTransferTimeout(700);
        std::unique_ptr<QNetworkReply> timedOut(m_client->network().post(hanging, QByteArrayLiteral("action=quorvane_mobile_get_cards")));
        QSignalSpy timedOutDone(timedOut.get(), &QNetworkReply::finished);
        QVERIFY(timedOutDone.wait(20000));
        QCOMPARE(timedOut->error(), QNetworkReply::OperationCanceledError);
        // The fault was count 1, so the same action answers normally afterwards and the server is
        // still serving.
        QVERIFY(m_client->post(QStringLiteral("get_cards"), {}, token).success());

        // "*" matches any action; expire_session both answers as expired and drops the token.
        fault({{"action", "*"}, {"kind", "expire_session"}, {"count", 1}});
        const auto expired = m_client->post(QStringLiteral("clients"), {}, token);
        QVERIFY(QString::fromStdString(expired.message()).contains(QLatin1String("expired"), Qt::CaseInsensitive));
        QVERIFY(!m_client->post(QStringLiteral("clients"), {}, token).success()); // the token is gone

        // Unlimited faults stay until cleared.
        const QString fresh = m_client->signIn(kDemo);
        // No count: the fault applies to every request until DELETE clears all faults.
        fault({{"action", "clients"}, {"kind", "refuse"}});
        QVERIFY(!m_client->post(QStringLiteral("clients"), {}, fresh).success());
        QVERIFY(!m_client->post(QStringLiteral("clients"), {}, fresh).success());
        QVERIFY(m_client->admin("DELETE", QStringLiteral("/__sandbox/faults"), key).success());
        QVERIFY(m_client->post(QStringLiteral("clients"), {}, fresh).success());
        // An unknown fault kind is refused with 400.
        QCOMPARE(m_client->admin("POST", QStringLiteral("/__sandbox/faults"), key, {{"kind", "explode"}}).status, 400);
    }

    // Follows a first top-up from intent to checkout page to payment and checks the wallet's
    // balance, entries and repeat behaviour.
    void checkoutPageCreditsTheWallet()
    {
        const QString token = m_client->signIn(kNew);
        QCOMPARE(balanceOf(walletOf(token)), 0.0);
        // The first top-up needs at least $20.
        QVERIFY(!m_client->post(QStringLiteral("create_topup_intent"), {{QStringLiteral("amount"), QStringLiteral("15.00")}}, token).success());
        // A $25 intent passes the $20 first-top-up minimum and is flagged as the first.
        const auto intent = m_client->post(QStringLiteral("create_topup_intent"), {{QStringLiteral("amount"), QStringLiteral("25.00")}}, token);
        QVERIFY2(intent.success(), intent.body.constData());
        COMPARE_JSON(intent.data()["is_first_topup"], json(true));
        const QString secret = QString::fromStdString(intent.data()["client_secret"].get<std::string>());

        // The checkout page takes the intent's secret, the amount and the session token as query
        // items.
        const QString address = QStringLiteral("/?qv_stripe_mobile_checkout=1&client_secret=") + secret
            + QStringLiteral("&amount=25.00&qv_token=") + token;
        const auto page = m_client->get(address);
        QCOMPARE(page.status, 200);
        // The page shows the amount on its pay button, formatted with two decimals.
        QVERIFY(page.body.contains(">Pay $25.00</button>"));

        const Fields pay{{QStringLiteral("client_secret"), secret}, {QStringLiteral("qv_token"), token}, {QStringLiteral("pay"), QStringLiteral("1")}};
        // The form is posted with postRaw because the checkout lives at the site root, not at the
        // admin-ajax path that post() uses.
        const auto paid = m_client->postRaw(QStringLiteral("/?qv_stripe_mobile_checkout=1"), SandboxClient::formEncode(pay), "application/x-www-form-urlencoded");
        QCOMPARE(paid.status, 200);
        QVERIFY(paid.body.contains("Payment successful"));

        // $25 plus the first top-up bonus of $10, each a transaction.
        const json wallet = walletOf(token);
        // Worked sum: 25 paid plus 10 first top-up bonus gives 35, as two wallet entries.
        QCOMPARE(balanceOf(wallet), 35.0);
        const auto transactions = recordsAt(wallet, QStringLiteral("transactions[]"));
        QCOMPARE(transactions.size(), size_t(2));
        // The last entry listed is the $25 payment itself.
        QCOMPARE(QString::fromStdString(firstOf(transactions.back(), {"amount"})).toDouble(), 25.0);

        // Paying the same intent again changes nothing; a later minimum is $10.
        m_client->postRaw(QStringLiteral("/?qv_stripe_mobile_checkout=1"), SandboxClient::formEncode(pay), "application/x-www-form-urlencoded");
        QCOMPARE(balanceOf(walletOf(token)), 35.0);
        // After the first top-up $10 is allowed, and the intent is no longer flagged as first.
        const auto second = m_client->post(QStringLiteral("create_topup_intent"), {{QStringLiteral("amount"), QStringLiteral("10.00")}}, token);
        QVERIFY(second.success());
        COMPARE_JSON(second.data()["is_first_topup"], json(false));
        // Another session's token does not open this checkout.
        QCOMPARE(m_client->get(QStringLiteral("/?qv_stripe_mobile_checkout=1&client_secret=") + secret + QStringLiteral("&qv_token=bogus")).status, 403);
    }

    // The demo data shows every state of the clients screens: a client without
    // a name, one without services, every service status, and searches that
    // match by e-mail and by service type only.
    void clientDemoDataCoversTheClientScreens()
    {
        const QString token = m_client->signIn(kDemo);
        const auto all = recordsAt(m_client->post(QStringLiteral("clients"), {}, token).data(), QStringLiteral("clients[]"));
        // The default seed has 36 demo clients.
        QCOMPARE(all.size(), size_t(36));
        bool nameless = false;
        bool withoutServices = false;
        std::set<std::string> statuses;
        for (const json &client : all) {
            // A client whose every name key is missing, null or "" counts as nameless.
            if (firstOf(client, {"name", "display_name", "client_name"}).empty())
                nameless = true;
            const QString id = QString::fromStdString(firstOf(client, {"id", "client_id", "user_id"}));
            // Every client's detail is fetched so service statuses and service-less clients can be
            // found.
            const json detail = m_client->post(QStringLiteral("client_detail"), {{QStringLiteral("client_id"), id}}, token).data();
            const auto services = recordsAt(detail, QStringLiteral("services[]"));
            withoutServices = withoutServices || services.empty();
            for (const json &service : services) {
                // Statuses are normalised: lower case, '-' and '_' removed, then anything with
                // "install" maps to installing and anything with "hold" to onhold; "On-Hold" gives
                // "onhold".
                std::string status = QString::fromStdString(firstOf(service, {"status"})).toLower().remove(u'-').remove(u'_').toStdString();
                statuses.insert(status.find("install") != std::string::npos ? "installing"
                                : status.find("hold") != std::string::npos ? "onhold" : status);
            }
        }
        QVERIFY(nameless);
        QVERIFY(withoutServices);
        // Exactly these four normalised statuses must appear, no more and no fewer.
        QCOMPARE(statuses, (std::set<std::string>{"active", "suspended", "installing", "onhold"}));

        // "VPS" is in no name or address: only the service type matches.
        const auto byType = recordsAt(m_client->post(QStringLiteral("clients"), {{QStringLiteral("search"), QStringLiteral("VPS")}}, token).data(), QStringLiteral("clients[]"));
        QVERIFY(!byType.empty());
        QVERIFY(byType.size() < all.size());
        for (const json &client : byType)
            QVERIFY(!QString::fromStdString(firstOf(client, {"email", "user_email"})).contains(QLatin1String("vps"), Qt::CaseInsensitive));
        // A domain fragment matches clients by e-mail.
        const auto byEmail = recordsAt(m_client->post(QStringLiteral("clients"), {{QStringLiteral("search"), QStringLiteral("mail.example")}}, token).data(), QStringLiteral("clients[]"));
        QVERIFY(!byEmail.empty());
    }

    void clientsOptionSeedsThatManyClients()
    {
        // --clients takes a non-negative integer; negatives and words fail parsing, and without it
        // the default is 36.
        const auto parsed = parseCommandLine({QStringLiteral("quorvane-sandbox"), QStringLiteral("--clients"), QStringLiteral("1200")});
        QVERIFY(parsed);
        QCOMPARE(parsed->demoClients, 1200);
        QVERIFY(!parseCommandLine({QStringLiteral("quorvane-sandbox"), QStringLiteral("--clients"), QStringLiteral("-3")}));
        QVERIFY(!parseCommandLine({QStringLiteral("quorvane-sandbox"), QStringLiteral("--clients"), QStringLiteral("many")}));
        QCOMPARE(parseCommandLine({QStringLiteral("quorvane-sandbox")})->demoClients, 36);

        SandboxOptions options = testOptions();
        options.demoClients = parsed->demoClients;
        // Restarts with the parsed count to check the server really seeds that many clients.
        startServer(options);
        const QString token = m_client->signIn(kDemo);
        // Without a page size all 1200 clients come in one answer.
        QCOMPARE(recordsAt(m_client->post(QStringLiteral("clients"), {}, token).data(), QStringLiteral("clients[]")).size(), size_t(1200));
    }

    void addClientPageSaysWhoItSignedIn()
    {
        const QString token = m_client->signIn(kDemo);
        // The add-client section gives an auto-login URL on the same server.
        const auto answer = m_client->post(QStringLiteral("get_autologin_url"), {{QStringLiteral("section"), QStringLiteral("add-client")}}, token);
        QVERIFY(answer.success());
        const QUrl url(QString::fromStdString(answer.data()["url"].get<std::string>()));
        // Only the path and encoded query are requested, so the URL's own host and port are not
        // used.
        const auto page = m_client->get(url.path() + u'?' + url.query(QUrl::FullyEncoded));
        QCOMPARE(page.status, 200);
        // The page names the signed-in account's display name and e-mail.
        QVERIFY2(page.body.contains("Signed in as <b>Jordan Reyes</b> (demo@quorvane.test)"), page.body.constData());
    }

    // The demo history length is an option; the demo cards cover a default
    // Visa, a Mastercard, a card without expiry and a brand without a colour;
    // a sandbox told so refuses every top-up with a rate-limit message.
    void walletOptionsAndDemoCards()
    {
        SandboxOptions options = testOptions();
        // 250 history entries replace the default length.
        options.walletTransactions = 250;
        // With topUpFails every top-up intent is refused with a rate-limit message, checked
        // case-insensitively in the raw body.
        options.topUpFails = true;
        startServer(options);
        const QString token = m_client->signIn(kDemo);
        QCOMPARE(recordsAt(walletOf(token), QStringLiteral("transactions[]")).size(), size_t(250));
        const auto refused = m_client->post(QStringLiteral("create_topup_intent"), {{QStringLiteral("amount"), QStringLiteral("25.00")}}, token);
        QVERIFY(!refused.success());
        QVERIFY2(QString::fromUtf8(refused.body).toLower().contains(QStringLiteral("rate limit")), refused.body.constData());

        const json data = m_client->post(QStringLiteral("get_cards"), {}, token).data();
        QStringList brands;
        int withoutExpiry = 0;
        // Handles both card-list shapes, as resolve does.
        for (const json &card : recordsAt(data, data.contains("cards") ? QStringLiteral("cards[]") : QStringLiteral("payment_methods[]"))) {
            brands << QString::fromStdString(firstOf(card, {"brand"})).toLower();
            // A card without exp_month counts as having no expiry.
            withoutExpiry += card.contains("exp_month") ? 0 : 1;
        }
        // The four brands must come in this order, lower-cased, so the default card is listed
        // first.
        QCOMPARE(brands, (QStringList{QStringLiteral("visa"), QStringLiteral("mastercard"), QStringLiteral("amex"), QStringLiteral("discover")}));
        QCOMPARE(withoutExpiry, 1);
    }

    // A long history is spread over about half a year with every kind of
    // entry, so the wallet's chart and runway have months to show.
    void longWalletHistorySpansMonths()
    {
        // Generates seed data directly, without a server; with 2000 as the last argument the demo
        // account gets a 2000-entry history.
        const json seed = SeedData::generate("pw", 3, 2000);
        const json *demo = nullptr;
        // The demo account is found by e-mail rather than by position.
        for (const json &account : seed["accounts"]) {
            if (account["email"] == "demo@quorvane.test")
                demo = &account;
        }
        QVERIFY(demo);
        std::int64_t oldest = std::numeric_limits<std::int64_t>::max();
        std::int64_t newest = 0;
        std::set<std::string> kinds;
        int lastMonth = 0;
        for (const json &transaction : (*demo)["transactions"]) {
            const std::int64_t created = transaction["created"].get<std::int64_t>();
            oldest = std::min(oldest, created);
            newest = std::max(newest, created);
            kinds.insert(transaction["type"].get<std::string>());
            // Counts entries created within the last 30 days of now.
            lastMonth += created > QDateTime::currentSecsSinceEpoch() - 30 * 86400 ? 1 : 0;
        }
        // Span in days between oldest and newest entry; it must fall between 150 and 210.
        const double days = double(newest - oldest) / 86400;
        QVERIFY2(days > 150 && days < 210, qPrintable(QString::number(days)));
        // All four entry types must appear.
        QCOMPARE(kinds, (std::set<std::string>{"fee", "purchase", "refund", "topup"}));
        // About a sixth of the history falls in the last 30 days.
        QVERIFY2(lastMonth > 200 && lastMonth < 500, qPrintable(QString::number(lastMonth)));
        // A short history keeps its few days between entries.
        const json shortSeed = SeedData::generate("pw", 3, 32);
        const json &shortList = shortSeed["accounts"][0]["transactions"];
        QCOMPARE(shortList.size(), size_t(32));
        // front minus back must be positive, so this relies on the list being newest first.
        QVERIFY(shortList.front()["created"].get<std::int64_t>() - shortList.back()["created"].get<std::int64_t>()
                > 20 * 86400);
    }

    // A page size makes the client list come in pages ("page" from 1, absent
    // is the first); "total" counts every match.
    void clientPagesAreAnOption()
    {
        // --clients-page-size takes a non-negative integer; 0, the default, means no paging.
        const auto parsed = parseCommandLine({QStringLiteral("quorvane-sandbox"), QStringLiteral("--clients-page-size"), QStringLiteral("10")});
        QVERIFY(parsed);
        QCOMPARE(parsed->clientsPageSize, 10);
        QVERIFY(!parseCommandLine({QStringLiteral("quorvane-sandbox"), QStringLiteral("--clients-page-size"), QStringLiteral("-1")}));
        QCOMPARE(parseCommandLine({QStringLiteral("quorvane-sandbox")})->clientsPageSize, 0);

        SandboxOptions options = testOptions();
        // 25 clients with pages of 10 give pages of 10, 10 and 5.
        options.demoClients = 25;
        options.clientsPageSize = 10;
        startServer(options);
        const QString token = m_client->signIn(kDemo);
        std::set<std::string> ids;
        // Expected counts: no page and page 1 give the first 10, page 3 the last 5, page 4 none,
        // and a non-numeric page falls back to the first page.
        for (const auto &[page, count] : std::vector<std::pair<QString, size_t>>{
                 {QString(), 10}, {QStringLiteral("1"), 10}, {QStringLiteral("2"), 10}, {QStringLiteral("3"), 5},
                 {QStringLiteral("4"), 0}, {QStringLiteral("x"), 10}}) {
            SandboxClient::Fields fields;
            // QString() is null, so the first row sends no page field at all, unlike an empty
            // string.
            if (!page.isNull())
                fields.append({QStringLiteral("page"), page});
            const json data = m_client->post(QStringLiteral("clients"), fields, token).data();
            // total is every match, 25, on every page, even past the end.
            QCOMPARE(data["total"].get<int>(), 25);
            const auto clients = recordsAt(data, QStringLiteral("clients[]"));
            QCOMPARE(clients.size(), count);
            // Only the explicit pages 1 to 3 collect ids; 25 distinct ids show they do not overlap
            // and miss no one.
            if (page == u"1" || page == u"2" || page == u"3") {
                for (const json &client : clients)
                    ids.insert(firstOf(client, {"id", "client_id", "user_id"}));
            }
        }
        QCOMPARE(ids.size(), size_t(25));
    }

    void searchTicketsAndStoreChangesBehave()
    {
        const QString token = m_client->signIn(kDemo);
        const auto all = recordsAt(m_client->post(QStringLiteral("clients"), {}, token).data(), QStringLiteral("clients[]"));
        // A domain fragment must match some but not all clients, and each match must contain it in
        // its e-mail.
        const auto byEmail = recordsAt(m_client->post(QStringLiteral("clients"), {{QStringLiteral("search"), QStringLiteral("gmail")}}, token).data(), QStringLiteral("clients[]"));
        QVERIFY(!byEmail.empty());
        QVERIFY(byEmail.size() < all.size());
        for (const json &client : byEmail)
            QVERIFY(QString::fromStdString(firstOf(client, {"email", "user_email"})).contains(QLatin1String("gmail")));
        // A search that matches nothing gives an empty list rather than an error.
        QVERIFY(recordsAt(m_client->post(QStringLiteral("clients"), {{QStringLiteral("search"), QStringLiteral("zzz-nobody")}}, token).data(), QStringLiteral("clients[]")).empty());

        const auto created = m_client->post(QStringLiteral("create_ticket"), {{QStringLiteral("subject"), QStringLiteral("Printer on fire")}, {QStringLiteral("message"), QStringLiteral("Help")}}, token);
        const QString id = QString::fromStdString(firstOf(created.data()["ticket"], {"id", "ticket_id"}));
        QVERIFY(m_client->post(QStringLiteral("reply_ticket"), {{QStringLiteral("ticket_id"), id}, {QStringLiteral("message"), QStringLiteral("Still burning")}}, token).success());
        // The opening message plus one reply makes two messages.
        QCOMPARE(recordsAt(m_client->post(QStringLiteral("ticket_messages"), {{QStringLiteral("ticket_id"), id}}, token).data(), QStringLiteral("messages[]")).size(), size_t(2));
        QVERIFY(m_client->post(QStringLiteral("close_ticket"), {{QStringLiteral("ticket_id"), id}}, token).success());
        // A closed ticket refuses further replies.
        QVERIFY(!m_client->post(QStringLiteral("reply_ticket"), {{QStringLiteral("ticket_id"), id}, {QStringLiteral("message"), QStringLiteral("Hello?")}}, token).success());

        // The name contains '&', so it must survive form encoding and come back unchanged.
        QVERIFY(m_client->post(QStringLiteral("update_store_name"), {{QStringLiteral("portal_name"), QStringLiteral("Renamed & Co")}}, token).success());
        const json store = m_client->post(QStringLiteral("dashboard"), {}, token).data()["store_settings"];
        QCOMPARE(QString::fromStdString(firstOf(store, {"portal_name", "store_name"})), QStringLiteral("Renamed & Co"));
        // A subdomain with leading and trailing dashes is refused, and so is one already taken by
        // another account.
        QVERIFY(!m_client->post(QStringLiteral("update_subdomain"), {{QStringLiteral("subdomain"), QStringLiteral("-bad-")}}, token).success());
        QVERIFY(!m_client->post(QStringLiteral("update_subdomain"), {{QStringLiteral("subdomain"), QStringLiteral("nairweb")}}, token).success()); // taken
        // An empty custom domain removes it, and the answer then has an empty cname_target.
        const auto removed = m_client->post(QStringLiteral("update_custom_domain"), {{QStringLiteral("custom_domain"), QString()}}, token);
        QVERIFY(removed.success());
        COMPARE_JSON(removed.data()["cname_target"], json(""));
    }

    void uploadedLogoIsStoredAndServed()
    {
        const QString token = m_client->signIn(kDemo);
        // An image file signature followed by 300 filler bytes, enough for an upload the server
        // accepts as an image.
        const QByteArray png = QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(300, 'x');
        // Builds a multipart upload by hand because SandboxClient only sends url-encoded forms and
        // raw bodies. The Answer is built from the body alone, since success() and data() only
        // read the body.
        auto upload = [this, &token](const QByteArray &bytes, const QString &name) {
            auto *multipart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
            QHttpPart action;
            action.setHeader(QNetworkRequest::ContentDispositionHeader, QStringLiteral("form-data; name=\"action\""));
            action.setBody("quorvane_mobile_upload_logo");
            QHttpPart file;
            file.setHeader(QNetworkRequest::ContentDispositionHeader, QStringLiteral("form-data; name=\"file\"; filename=\"%1\"").arg(name));
            file.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/octet-stream"));
            file.setBody(bytes);
            multipart->append(action);
            multipart->append(file);
            QNetworkRequest request(m_client->url(QStringLiteral("/wp-admin/admin-ajax.php")));
            request.setRawHeader("X-QV-TOKEN", token.toUtf8());
            std::unique_ptr<QNetworkReply> reply(m_client->network().post(request, multipart));
            // Parenting the multipart to the reply frees it with the reply, after the upload no
            // longer needs it.
            multipart->setParent(reply.get());
            QSignalSpy done(reply.get(), &QNetworkReply::finished);
            // The wait result is not checked; a reply that never finishes leaves an empty body,
            // which then fails success().
            done.wait(20000);
            return SandboxClient::Answer{0, 0, reply->readAll(), {}};
        };
        const auto stored = upload(png, QStringLiteral("logo.png"));
        QVERIFY2(stored.success(), stored.body.constData());
        const QUrl url(QString::fromStdString(stored.data()["url"].get<std::string>()));
        // The returned URL is fetched by path on the same server and must give back exactly the
        // uploaded bytes.
        const auto served = m_client->get(url.path());
        QCOMPARE(served.status, 200);
        QCOMPARE(served.body, png);
        const json store = m_client->post(QStringLiteral("dashboard"), {}, token).data()["store_settings"];
        // The store's logo setting now holds the same URL.
        COMPARE_JSON(store["portal_logo"], stored.data()["url"]);
        // A text file under a .txt name is refused.
        QVERIFY(!upload(QByteArrayLiteral("plain text, not an image"), QStringLiteral("notes.txt")).success());
    }

    void malformedRequestsAreRefusedAndTheServerSurvives_data()
    {
        QTest::addColumn<QByteArray>("verb");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        // Every row is a request the server must refuse with a JSON envelope: a GET, no action, an
        // unknown or unrelated action, a JSON body, broken multipart, bad encodings, a non-numeric
        // id and an empty body.
        QTest::newRow("get") << QByteArray("GET") << QByteArray() << QByteArray();
        QTest::newRow("no action") << QByteArray("POST") << QByteArray("application/x-www-form-urlencoded") << QByteArray("email=x");
        QTest::newRow("unknown action") << QByteArray("POST") << QByteArray("application/x-www-form-urlencoded") << QByteArray("action=quorvane_mobile_nope");
        QTest::newRow("foreign action") << QByteArray("POST") << QByteArray("application/x-www-form-urlencoded") << QByteArray("action=heartbeat");
        QTest::newRow("json body") << QByteArray("POST") << QByteArray("application/json") << QByteArray(R"({"action":"quorvane_mobile_login"})");
        QTest::newRow("broken multipart") << QByteArray("POST") << QByteArray("multipart/form-data; boundary=xyz") << QByteArray("--xyz\r\nContent-Disposition: form-data\r\n\r\nno end");
        QTest::newRow("multipart without boundary") << QByteArray("POST") << QByteArray("multipart/form-data") << QByteArray("garbage");
        QTest::newRow("bad percent and utf-8") << QByteArray("POST") << QByteArray("application/x-www-form-urlencoded") << QByteArray("action=quorvane_mobile_login&email=%ff%fe%&password=%zz");
        QTest::newRow("wrong kinds") << QByteArray("POST") << QByteArray("application/x-www-form-urlencoded") << QByteArray("action=quorvane_mobile_client_detail&client_id=abc");
        QTest::newRow("empty") << QByteArray("POST") << QByteArray("application/x-www-form-urlencoded") << QByteArray();
    }

    void malformedRequestsAreRefusedAndTheServerSurvives()
    {
        QFETCH(QByteArray, verb);
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        // A valid token is attached so each refusal comes from the request's form, not from a
        // missing session.
        const QString token = m_client->signIn(kDemo);
        QNetworkRequest request(m_client->url(QStringLiteral("/wp-admin/admin-ajax.php")));
        if (!contentType.isEmpty())
            request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
        request.setRawHeader("X-QV-TOKEN", token.toUtf8());
        // sendCustomRequest lets the row choose the verb and send a body even on GET.
        std::unique_ptr<QNetworkReply> reply(m_client->network().sendCustomRequest(request, verb, body));
        QSignalSpy done(reply.get(), &QNetworkReply::finished);
        QVERIFY(done.wait(20000));
        // The reply is wrapped in an Answer only to reuse its json() and message() readers.
        const SandboxClient::Answer answer{0, 0, reply->readAll(), {}};
        QVERIFY2(answer.json().has_value(), answer.body.constData());
        COMPARE_JSON((*answer.json())["success"], json(false));
        QVERIFY(!answer.message().empty());
        // A normal request afterwards shows the bad one did not bring the server down.
        QVERIFY(m_client->post(QStringLiteral("dashboard"), {}, token).success());
    }

    // The server runs on this thread, so the test only ever waits by running
    // the event loop.
    void oversizedRequestsAreRefusedBeforeTheyAreRead()
    {
        // Two framings: a Content-Length announcing 500 MB, and chunked transfer that never states
        // a total.
        for (const bool announced : {true, false}) {
            QTcpSocket socket;
            QByteArray received;
            // Collects whatever the server sends while the test keeps writing.
            connect(&socket, &QTcpSocket::readyRead, this, [&socket, &received] { received += socket.readAll(); });
            socket.connectToHost(QHostAddress::LocalHost, m_server->port());
            // QTRY_VERIFY runs the event loop while it polls, which the server on this thread
            // needs to accept the connection.
            QTRY_VERIFY(socket.state() == QAbstractSocket::ConnectedState);
            const QByteArray head = "POST /wp-admin/admin-ajax.php HTTP/1.1\r\nHost: x\r\nContent-Type: application/x-www-form-urlencoded\r\n";
            socket.write(head + (announced ? "Content-Length: 500000000\r\n\r\n" : "Transfer-Encoding: chunked\r\n\r\n"));
            const QByteArray chunk(1024 * 1024, 'a');
            // Up to 12 MiB is written in 1 MiB pieces, stopping as soon as anything arrives or the
            // socket closes, so the server must answer before the body is complete.
            for (int i = 0; i < 12 && received.isEmpty() && socket.state() == QAbstractSocket::ConnectedState; ++i) {
                // In chunked framing each piece is its size in hex, CRLF, the data and CRLF; 1 MiB
                // is 100000 in hex.
                socket.write(announced ? chunk : QByteArray::number(chunk.size(), 16) + "\r\n" + chunk + "\r\n");
                QTest::qWait(20);
            }
            // The answer must be a 413 with a refusal envelope, which shows the server never read
            // the whole body.
            QTRY_VERIFY_WITH_TIMEOUT(received.contains(R"("success":false)"), 15000);
            QVERIFY2(received.startsWith("HTTP/1.1 413"), received.left(200).constData());
        }
        // A normal sign-in afterwards shows the server kept serving.
        QVERIFY(!m_client->signIn(kDemo).isEmpty());
    }

    // Connections that sit idle or never finish their request head are closed
    // after the idle limit; a request whose head arrived keeps its connection
    // however long its answer takes; "Connection: close" closes after the answer.
    void idleStuckAndClosingConnections_data()
    {
        // sent is the raw bytes written before waiting, idleLimitMs the server's idle limit, and
        // answered whether a 401 answer must come before the close.
        QTest::addColumn<QByteArray>("sent");
        QTest::addColumn<int>("idleLimitMs");
        QTest::addColumn<bool>("answered");
        const QByteArray head = "POST /wp-admin/admin-ajax.php HTTP/1.1\r\nHost: x\r\n"
                                "Content-Type: application/x-www-form-urlencoded\r\n";
        // get_setup_status needs a session and none is sent, so an answered request gets the 401
        // envelope.
        const QByteArray body = "action=quorvane_mobile_get_setup_status";
        const QByteArray full = head + "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
        // With no bytes at all the connection is closed after 300 ms without an answer.
        QTest::newRow("nothing sent") << QByteArray() << 300 << false;
        // A head with no blank line never completes, so the idle limit closes the connection
        // without an answer.
        QTest::newRow("half a head") << head << 300 << false;
        // The idle limit is far away: only the request's wish closes it in time.
        QTest::newRow("asks to close") << QByteArray(full + "Connection: close\r\n\r\n" + body) << 600000 << true;
        // Latency 800 ms outlasts the 300 ms idle limit, yet the answer must arrive before the
        // idle close.
        QTest::newRow("slow answer, then idle") << QByteArray(full + "\r\n" + body) << 300 << true;
    }

    void idleStuckAndClosingConnections()
    {
        QFETCH(QByteArray, sent);
        QFETCH(int, idleLimitMs);
        QFETCH(bool, answered);
        SandboxOptions options = testOptions();
        options.idleLimitMs = idleLimitMs;
        // Every answer is delayed by 800 ms, longer than the shortest idle limit above.
        options.latencyMs = 800; // longer than the idle limit
        startServer(options);
        QTcpSocket socket;
        QByteArray received;
        connect(&socket, &QTcpSocket::readyRead, this, [&socket, &received] { received += socket.readAll(); });
        socket.connectToHost(QHostAddress::LocalHost, m_server->port());
        QTRY_VERIFY(socket.state() == QAbstractSocket::ConnectedState);
        socket.write(sent);
        // Every row ends with the server closing the connection within 15 s.
        QTRY_VERIFY_WITH_TIMEOUT(socket.state() == QAbstractSocket::UnconnectedState, 15000);
        // The answer is the envelope refusing a request without a session.
        QVERIFY2(received.startsWith("HTTP/1.1 401") == answered, received.left(300).constData());
    }

    // A bounded run of mixed valid and malformed requests, several in flight at
    // once; the server keeps answering every one of them.
    void survivesThousandsOfRequests()
    {
        // Sends 3000 requests with at most 6 in flight, cycling eight bodies of which several are
        // malformed. Every third request carries no token. Every reply must start as a JSON
        // envelope.
        const QString token = m_client->signIn(kDemo);
        const QList<QByteArray> bodies = {
            "action=quorvane_mobile_dashboard", "action=quorvane_mobile_clients&search=a", "action=quorvane_mobile_nope",
            "action=quorvane_mobile_client_detail&client_id=-1", "%%%&&&==", "action=quorvane_mobile_notifications",
            "action=quorvane_mobile_login&email=&password=", "action=quorvane_mobile_ticket_messages&ticket_id=99999999999999999999",
        };
        int answered = 0;
        int envelopes = 0;
        const int total = 3000;
        int sent = 0;
        std::vector<std::unique_ptr<QNetworkReply>> inFlight;
        while (answered < total) {
            // Keeps the pipeline topped up to 6 pending requests.
            while (sent < total && inFlight.size() < 6) {
                QNetworkRequest request(m_client->url(QStringLiteral("/wp-admin/admin-ajax.php")));
                request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
                // Requests 0, 3, 6 and so on go without a token, so unauthorized refusals are
                // mixed in.
                if (sent % 3 != 0)
                    request.setRawHeader("X-QV-TOKEN", token.toUtf8());
                inFlight.emplace_back(m_client->network().post(request, bodies.at(sent % bodies.size())));
                ++sent;
            }
            // Waits only on the oldest request; if it already finished, no wait is needed.
            QSignalSpy any(inFlight.front().get(), &QNetworkReply::finished);
            if (!inFlight.front()->isFinished())
                QVERIFY(any.wait(20000));
            // Harvests every finished reply, not just the oldest, so replies that finish out of
            // order are counted too.
            for (auto it = inFlight.begin(); it != inFlight.end();) {
                if (!(*it)->isFinished()) {
                    ++it;
                    continue;
                }
                const QByteArray body = (*it)->readAll();
                // The body must begin with either key order of an envelope, "data" first or
                // "success" first.
                if (body.startsWith("{\"data\":") || body.startsWith("{\"success\""))
                    ++envelopes;
                ++answered;
                it = inFlight.erase(it);
            }
        }
        // Each of the 3000 replies was an envelope, whether success or refusal.
        QCOMPARE(envelopes, total);
        QVERIFY(m_client->post(QStringLiteral("dashboard"), {}, token).success());
    }

    // A hand-edited state file with values of the wrong kinds makes requests
    // fail, never the sandbox.
    void brokenStateFileDoesNotTakeTheServerDown()
    {
        // The directory and file are removed when the test ends.
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("broken.json"));
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        // Wrong kinds on purpose: clients as a number, mixed services, a textual id, a list where
        // an object belongs, a text balance, a null notification and a text next_id.
        out.write(R"({"accounts":[{"email":"demo@quorvane.test","password":"demo1234","clients":5,"services":[7,"x"],
                     "tickets":[{"id":"seven"}],"intents":[3],"store":[],"wallet":{"balance":"lots"},"notifications":[null]}],
                     "sessions":[],"next_id":"x"})");
        out.close();
        SandboxOptions options = testOptions();
        // seedFile makes the server load this file as its state.
        options.seedFile = file;
        startServer(options);
        // Signing in must still work because the account's e-mail and password are intact.
        const QString token = m_client->signIn(kDemo);
        QVERIFY(!token.isEmpty());
        for (const char *action : {"dashboard", "clients", "tickets", "wallet", "notifications", "get_cards", "get_account",
                                   "get_setup_status", "get_products"}) {
            const auto answer = m_client->post(QString::fromLatin1(action), {}, token);
            QVERIFY2(answer.json().has_value(), action);
        }
        // Any real HTTP status passes; 0 would mean no answer at all.
        QVERIFY(m_client->get(QStringLiteral("/?qv_stripe_mobile_checkout=1&client_secret=x&qv_token=") + token).status >= 200);
        QVERIFY(m_client->post(QStringLiteral("create_ticket"), {{QStringLiteral("subject"), QStringLiteral("a")}, {QStringLiteral("message"), QStringLiteral("b")}}, token).json().has_value());
        // A fresh sign-in after all that shows the server still serves.
        QVERIFY(!m_client->signIn(kDemo).isEmpty());
    }

    void simulatedStaffReplyArrives()
    {
        SandboxOptions options = testOptions();
        options.simulate = true;
        // With simulate on, a staff reply comes 50 ms after a new ticket.
        options.staffReplyDelayMs = 50;
        startServer(options);
        const QString token = m_client->signIn(kDemo);
        const auto created = m_client->post(QStringLiteral("create_ticket"), {{QStringLiteral("subject"), QStringLiteral("Hello staff")}, {QStringLiteral("message"), QStringLiteral("Anyone?")}}, token);
        const QString id = QString::fromStdString(firstOf(created.data()["ticket"], {"id", "ticket_id"}));
        // Polls ticket_messages, running the event loop between tries, until the reply makes two
        // messages or 10 s pass.
        QTRY_COMPARE_WITH_TIMEOUT(recordsAt(m_client->post(QStringLiteral("ticket_messages"), {{QStringLiteral("ticket_id"), id}}, token).data(), QStringLiteral("messages[]")).size(), size_t(2), 10000);
        const json ticket = m_client->post(QStringLiteral("ticket_messages"), {{QStringLiteral("ticket_id"), id}}, token).data()["ticket"];
        // Status is lower-cased with '-' turned into '_', so "Admin-Reply" reads as admin_reply.
        const QString status = QString::fromStdString(ticket["status"].get<std::string>()).toLower().replace(QLatin1Char('-'), QLatin1Char('_'));
        QVERIFY2(status == QLatin1String("admin_reply") || status == QLatin1String("answered"), qPrintable(status));
        // The reseller hears of it through a notification too.
        const json notifications = m_client->post(QStringLiteral("notifications"), {}, token).data()["notifications"];
        QVERIFY(!notifications.empty());
        // The newest notification comes first and names the ticket's subject.
        QCOMPARE(QString::fromStdString(firstOf(notifications[0], {"title"})), QStringLiteral("Support replied"));
        QVERIFY(QString::fromStdString(firstOf(notifications[0], {"message", "body"})).contains(QStringLiteral("Hello staff")));
    }

    void seededTicketCarriesItsConversation_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("messages");
        // messages sets the conversation length and status the ticket's state; numbers given as
        // text are accepted, the default is 50, and -1, 20001, an unknown status or an unknown
        // account are refused.
        QTest::newRow("count") << QByteArray(R"({"messages":120,"status":"closed"})") << 200 << 120;
        QTest::newRow("count as text") << QByteArray(R"({"messages":"7"})") << 200 << 7;
        QTest::newRow("default") << QByteArray("{}") << 200 << 50;
        QTest::newRow("none") << QByteArray(R"({"messages":0})") << 200 << 0;
        QTest::newRow("negative") << QByteArray(R"({"messages":-1})") << 400 << 0;
        QTest::newRow("too many") << QByteArray(R"({"messages":20001})") << 400 << 0;
        QTest::newRow("bad status") << QByteArray(R"({"status":"pending"})") << 400 << 0;
        QTest::newRow("unknown account") << QByteArray(R"({"email":"nobody@x.test"})") << 404 << 0;
    }

    void seededTicketCarriesItsConversation()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(int, messages);
        // init() already started a server, so this restart is a second fresh one with the same
        // options.
        startServer(testOptions());
        const QString token = m_client->signIn(kDemo);
        // The body goes to the admin endpoint as JSON, parsed from the row's bytes.
        const auto answer = m_client->admin("POST", QStringLiteral("/__sandbox/seed-ticket"), m_server->adminKey(),
                                            json::parse(body.toStdString()));
        QCOMPARE(answer.status, status);
        // A refused seed has no ticket to inspect.
        if (status != 200)
            return;
        // ticket_id comes back as a JSON integer and is sent as its decimal text.
        const QString id = QString::number(answer.data()["ticket_id"].get<std::int64_t>());
        const json read = m_client->post(QStringLiteral("ticket_messages"), {{QStringLiteral("ticket_id"), id}}, token).data();
        QCOMPARE(recordsAt(read, QStringLiteral("messages[]")).size(), size_t(messages));
        bool staffSpoke = false;
        bool resellerSpoke = false;
        for (const json &message : recordsAt(read, QStringLiteral("messages[]"))) {
            // Staff messages are those whose admin flag reads "1" or "true" after lower-casing;
            // all others count as the reseller's. The reference chosen by the ternary is the one
            // set to true.
            const QString admin = QString::fromStdString(firstOf(message, {"is_admin", "admin", "from_admin"})).toLower();
            (admin == u"1" || admin == u"true" ? staffSpoke : resellerSpoke) = true;
        }
        // Two or more messages must include staff; one or more must include the reseller; none
        // means neither.
        QCOMPARE(staffSpoke, messages > 1);
        QCOMPARE(resellerSpoke, messages > 0);
    }

    // One notification as before, or a burst of `count`, the newest first.
    void notifyAddsOneOrABurst_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QStringList>("titles");
        // A single notification keeps its title as given.
        QTest::newRow("one") << QByteArray(R"({"type":"low_balance","title":"Low"})") << 200
                             << QStringList{QStringLiteral("Low")};
        // A burst of 3 gets numbered titles, newest first, so the third is listed first.
        QTest::newRow("burst") << QByteArray(R"({"type":"storefront_sale","title":"Sale","count":3})") << 200
                               << QStringList{QStringLiteral("Sale 3 of 3"), QStringLiteral("Sale 2 of 3"),
                                              QStringLiteral("Sale 1 of 3")};
        QTest::newRow("count as text") << QByteArray(R"({"title":"T","count":"2"})") << 200
                                       << QStringList{QStringLiteral("T 2 of 2"), QStringLiteral("T 1 of 2")};
        QTest::newRow("count of one") << QByteArray(R"({"title":"Single","count":1})") << 200
                                      << QStringList{QStringLiteral("Single")};
        // Counts of 0, over 500 or non-numeric text are refused with 400 and add nothing.
        QTest::newRow("none") << QByteArray(R"({"count":0})") << 400 << QStringList();
        QTest::newRow("too many") << QByteArray(R"({"count":501})") << 400 << QStringList();
        QTest::newRow("not a number") << QByteArray(R"({"count":"lots"})") << 400 << QStringList();
    }

    void notifyAddsOneOrABurst()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(QStringList, titles);
        startServer(testOptions());
        const QString token = m_client->signIn(kDemo);
        // Read before and after so the change in count can be compared.
        const auto before = recordsAt(m_client->post(QStringLiteral("notifications"), {}, token).data(),
                                      QStringLiteral("notifications[]"));
        const auto answer = m_client->admin("POST", QStringLiteral("/__sandbox/notify"), m_server->adminKey(),
                                            json::parse(body.toStdString()));
        QCOMPARE(answer.status, status);
        const auto after = recordsAt(m_client->post(QStringLiteral("notifications"), {}, token).data(),
                                     QStringLiteral("notifications[]"));
        // Refused rows have no titles, so their count must stay the same.
        QCOMPARE(after.size(), before.size() + size_t(titles.size()));
        if (status != 200)
            return;
        QStringList added;
        for (qsizetype i = 0; i < titles.size(); ++i)
            added.append(QString::fromStdString(firstOf(after[size_t(i)], {"title"})));
        QCOMPARE(added, titles);
        // The answer names the newest, and every one of a burst.
        QCOMPARE(answer.data()["notification_id"].dump(), firstOf(after[0], {"id", "notification_id"}));
        if (titles.size() > 1) {
            // A burst also lists every new id, the last being the oldest of the burst.
            QCOMPARE(answer.data()["notification_ids"].size(), size_t(titles.size()));
            QCOMPARE(answer.data()["notification_ids"].back().dump(), firstOf(after[size_t(titles.size()) - 1], {"id", "notification_id"}));
        } else {
            // A single notification has no id list.
            QVERIFY(!answer.data().contains("notification_ids"));
        }
    }

    void minimumVersionAndStateFileAreHonoured()
    {
        QTemporaryDir dir;
        SandboxOptions options = testOptions();
        // Sets a minimum app version, a state file that outlives the server and a request log.
        options.minAppVersion = QStringLiteral("1.2.0");
        options.seedFile = dir.filePath(QStringLiteral("state.json"));
        options.logFile = dir.filePath(QStringLiteral("requests.jsonl"));
        startServer(options);
        QString token = m_client->signIn(kDemo);

        // One JSON line per request, secrets masked.
        QFile log(options.logFile);
        QVERIFY(log.open(QIODevice::ReadOnly));
        // The first log line is the sign-in just made.
        const json line = json::parse(log.readLine().toStdString());
        COMPARE_JSON(line["action"], json("quorvane_mobile_login"));
        // The password is masked as "***"; the e-mail is logged in clear.
        COMPARE_JSON(line["fields"]["password"], json("***"));
        COMPARE_JSON(line["fields"]["email"], json("demo@quorvane.test"));
        // token is the boolean false because the login request carried no session token.
        COMPARE_JSON(line["token"], json(false));
        COMPARE_JSON(line["outcome"], json("success"));
        // The wallet answer carries the configured minimum app version.
        COMPARE_JSON(m_client->post(QStringLiteral("wallet"), {}, token).data()["min_app_version"], json("1.2.0"));
        QVERIFY(m_client->post(QStringLiteral("update_store_name"), {{QStringLiteral("portal_name"), QStringLiteral("Kept Across Runs")}}, token).success());
        // The old server is destroyed on assignment, before the new one starts and reads the same
        // file, so the change and the session both survive.
        startServer(options); // the old server saves on its way out
        // The token from the old server still works, showing sessions are kept with the state.
        const json store = m_client->post(QStringLiteral("dashboard"), {}, token).data()["store_settings"];
        QCOMPARE(QString::fromStdString(firstOf(store, {"portal_name", "store_name"})), QStringLiteral("Kept Across Runs"));

        // The update manifest reports version 1.0.0.
        const auto manifest = m_client->get(QStringLiteral("/desktop-update.json"));
        QCOMPARE(manifest.status, 200);
        COMPARE_JSON((*manifest.json())["version"], json("1.0.0"));
        // These static pages and the logo path answer 200.
        for (const char *page : {"/terms", "/privacy-policy", "/download", "/wp-content/uploads/2025/08/logo.png"})
            QCOMPARE(m_client->get(QString::fromLatin1(page)).status, 200);
    }
};

// Runs the tests with a core application and no GUI, which is all the server and network classes
// need.
QTEST_GUILESS_MAIN(TestSandboxServer)
#include "tst_sandbox_server.moc"
