#include "fakes/fake_credential_store.h"
#include "fakes/fake_desktop_notifier.h"
#include "fakes/fake_preferences_store.h"
#include "fakes/process_lifetime.h"
#include "platform/linux/dbus_desktop_notifier.h"
#include "platform/test_notification_server.h"
#include "providers/registry.h"
#include "providers/session_services.h"
#include "providers/tab_index_provider.h"
#include "sandbox/sandbox_client.h"
#include "sandbox/server/sandbox_server.h"
#include "services/desktop_notification_service.h"
#include "services/desktop_notification_settings.h"
#include "services/notification_service.h"
#include "services/session_storage.h"
#include "support/scripted_http_server.h"
#include "support/stdout_capture.h"
#include "support/test_helpers.h"

#include <QDBusConnection>
#include <QTest>

#include <memory>

using namespace quorvane;
using namespace quorvane::testing;
using nlohmann::json;

namespace {

QStringList summaries(const TestNotificationServer &server)
{
    QStringList list;
    for (const auto &call : server.calls())
        list.append(call.summary);
    return list;
}

// What the home screen hands the service: a click selects the notification's tab.
void routeClicksToTabs()
{
    DesktopNotificationService::instance().onNotificationTap = [](const ToastClick &click) {
        if (const std::optional<int> tab = NotificationService::destinationFor(click.target).tab)
            Registry::instance().read(tabIndexProvider).set(*tab);
    };
}

} // namespace

// Desktop notifications end to end: the poller against the sandbox backend,
// shown through the real D-Bus notifier to a test notification service on a
// private session bus, and clicks coming back as ActionInvoked.
class TestDesktopNotificationPolling : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestNotificationServer> m_bus;
    std::unique_ptr<DBusDesktopNotifier> m_notifier;
    std::unique_ptr<sandbox::SandboxServer> m_sandbox;
    std::unique_ptr<sandbox::SandboxClient> m_client;
    FakeCredentialStore &m_credentials = forProcessLifetime<FakeCredentialStore>();
    FakePreferencesStore &m_preferences = forProcessLifetime<FakePreferencesStore>();

    // Points the session at a backend and sets the service up with the real notifier.
    void useBackend(const QByteArray &baseUrl, const QString &token, std::chrono::milliseconds interval)
    {
        qputenv("QUORVANE_PANEL_BASE_URL", baseUrl);
        m_credentials.setValue(SessionStorage::tokenKey(), token);
        PlatformServices platform;
        platform.credentials = &m_credentials;
        platform.preferences = &m_preferences;
        platform.desktopNotifier = m_notifier.get();
        Registry::instance().setPlatform(platform);
        DesktopNotificationService::setNotifier(m_notifier.get());
        DesktopNotificationService::setPreferences(&m_preferences);
        DesktopNotificationService &service = DesktopNotificationService::instance();
        service.setPollInterval(interval);
        await(service.initialize());
    }

    void useSandbox(std::chrono::milliseconds interval)
    {
        sandbox::SandboxOptions options;
        options.port = 0;
        options.quiet = true;
        m_sandbox = std::make_unique<sandbox::SandboxServer>(options);
        QString error;
        QVERIFY2(m_sandbox->start(&error), qPrintable(error));
        m_client = std::make_unique<sandbox::SandboxClient>(m_sandbox->baseUrl());
        const QString token = m_client->signIn(QStringLiteral("demo@quorvane.test"));
        QVERIFY(!token.isEmpty());
        useBackend(m_sandbox->baseUrl().toString().toUtf8(), token, interval);
    }

    void notify(const std::string &type, const std::string &title)
    {
        const auto answer = m_client->admin("POST", QStringLiteral("/__sandbox/notify"), m_sandbox->adminKey(),
                                            json{{"type", type}, {"title", title}, {"message", "From the test"}});
        QCOMPARE(answer.status, 200);
    }

    void burst(int count, const std::string &type, const std::string &title)
    {
        const auto answer = m_client->admin("POST", QStringLiteral("/__sandbox/notify"), m_sandbox->adminKey(),
                                            json{{"type", type}, {"title", title}, {"count", count}});
        QCOMPARE(answer.status, 200);
    }

    // Every click the service hands on, as the home screen would get it.
    QList<ToastClick> &recordClicks()
    {
        m_clicks.clear();
        DesktopNotificationService::instance().onNotificationTap = [this](const ToastClick &click) { m_clicks.append(click); };
        return m_clicks;
    }
    QList<ToastClick> m_clicks;

    void holdNotifications(bool hold)
    {
        const auto answer = hold ? m_client->admin("POST", QStringLiteral("/__sandbox/faults"), m_sandbox->adminKey(),
                                                   json{{"action", "notifications"}, {"kind", "refuse"}, {"message", "held"}})
                                 : m_client->admin("DELETE", QStringLiteral("/__sandbox/faults"), m_sandbox->adminKey());
        QCOMPARE(answer.status, 200);
    }

    QList<AppNotification> backendList()
    {
        return await(apiServiceFor(Registry::instance().platform()).getNotifications());
    }

    // Starts polling and waits until the notifications there now are known.
    void startAndLearn()
    {
        const qsizetype present = backendList().size();
        QVERIFY(present > 0); // the demo account has notifications to leave unannounced
        DesktopNotificationService::instance().startPolling(apiServiceFor(Registry::instance().platform()));
        QTRY_COMPARE(DesktopNotificationService::instance().seenIds().size(), present);
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(QDBusConnection::sessionBus().isConnected());
        m_bus = std::make_unique<TestNotificationServer>();
        QVERIFY(m_bus->isRegistered());
        m_notifier = std::make_unique<DBusDesktopNotifier>();
        DesktopNotificationService::reset();
        Registry::reset();
    }

    void cleanup()
    {
        DesktopNotificationService::reset();
        DesktopNotificationService::setNotifier(nullptr);
        DesktopNotificationService::setPreferences(nullptr);
        m_preferences.clear();
        Registry::reset();
        m_client.reset();
        m_sandbox.reset();
        m_notifier.reset();
        m_bus.reset();
    }

    void pollingNeedsInitialize()
    {
        DesktopNotificationService &service = DesktopNotificationService::instance();
        QVERIFY(!service.isInitialized());
        BackendHarness &backend = forProcessLifetime<BackendHarness>();
        service.startPolling(backend.api());
        QVERIFY(!service.isPolling());
        QCOMPARE(service.pollInterval(), std::chrono::milliseconds(30000));
    }

    void newNotificationIsAnnouncedOnceAndNeverAgain()
    {
        useSandbox(std::chrono::milliseconds(250));
        startAndLearn();
        QVERIFY(DesktopNotificationService::instance().isPolling());
        notify("new_client", "Ada signed up");
        QTRY_COMPARE(m_bus->calls().size(), 1);
        QCOMPARE(m_bus->calls().constFirst().summary, QStringLiteral("Ada signed up"));
        QCOMPARE(m_bus->calls().constFirst().body, QStringLiteral("From the test"));

        // Several more ticks, then dismissed and refreshed: still once.
        const qint64 id = backendList().constFirst().id();
        QTest::qWait(600);
        await(apiServiceFor(Registry::instance().platform()).dismissNotification(id));
        QTest::qWait(600);
        QCOMPARE(m_bus->calls().size(), 1);
        QVERIFY(DesktopNotificationService::instance().seenIds().contains(id));
    }

    // While the backend is held, the poll fails silently; the three that came
    // meanwhile are then announced one after another, in the backend's order.
    void threeNewInBackendOrder()
    {
        useSandbox(std::chrono::milliseconds(250));
        startAndLearn();
        holdNotifications(true);
        notify("storefront_sale", "First");
        notify("low_balance", "Second");
        notify("renewal", "Third");
        QTest::qWait(400); // ticks that fail
        QCOMPARE(m_bus->calls().size(), 0);
        holdNotifications(false);
        QTRY_COMPARE(m_bus->calls().size(), 3);
        QStringList backendOrder;
        for (const AppNotification &n : backendList().mid(0, 3))
            backendOrder.append(n.title());
        QCOMPARE(summaries(*m_bus), backendOrder);
        QCOMPARE(backendOrder, (QStringList{QStringLiteral("Third"), QStringLiteral("Second"), QStringLiteral("First")}));
    }

    // Restarting (a new sign-in) takes the then current notifications as known.
    void restartLearnsTheCurrentList()
    {
        useSandbox(std::chrono::milliseconds(250));
        startAndLearn();
        holdNotifications(true);
        notify("announcement", "While away");
        holdNotifications(false);
        DesktopNotificationService::instance().startPolling(apiServiceFor(Registry::instance().platform()));
        QTRY_COMPARE(DesktopNotificationService::instance().seenIds().size(), backendList().size());
        QTest::qWait(500);
        QCOMPARE(m_bus->calls().size(), 0);
    }

    // An id beyond the 32-bit range cannot be shown; the others of the same poll still are.
    void idBeyond32BitsIsLoggedAndSkipped()
    {
        ScriptedHttpServer backend;
        int requests = 0;
        backend.setResponder([&requests](const RecordedRequest &) {
            ++requests;
            if (requests == 1)
                return ScriptedReply::json(R"({"success":true,"data":{"notifications":[]}})");
            return ScriptedReply::json(
                "{\"success\":true,\"data\":{\"notifications\":["
                "{\"id\":5,\"type\":\"sale\",\"title\":\"Five\",\"message\":\"m\"},"
                "{\"id\":3000000000,\"type\":\"sale\",\"title\":\"Huge\",\"message\":\"m\"},"
                "{\"id\":-6,\"type\":\"renewal\",\"title\":\"Minus six\",\"message\":\"m\"}]}}");
        });
        useBackend(QByteArray("http://127.0.0.1:") + QByteArray::number(backend.port()), QStringLiteral("tok"),
                   std::chrono::milliseconds(150));
        StdoutCapture out;
        DesktopNotificationService::instance().startPolling(apiServiceFor(Registry::instance().platform()));
        QTRY_COMPARE(m_bus->calls().size(), 2);
        QTest::qWait(400);
        const QByteArray log = out.text();
        QCOMPARE(summaries(*m_bus), (QStringList{QStringLiteral("Five"), QStringLiteral("Minus six")}));
        QCOMPARE(log.count("[DesktopNotif] show failed: "), 1);
        QVERIFY(log.contains("3000000000"));
        QVERIFY(log.contains("[DesktopNotif] show id=5\n"));
        QVERIFY(log.contains("[DesktopNotif] show id=-6\n"));
        QVERIFY(!log.contains("show id=3000000000"));
        QVERIFY(DesktopNotificationService::instance().seenIds().contains(3000000000LL));
    }

    // The log names the notification by its id: the backend's title and
    // message, line breaks and all, never reach standard output, not even
    // when the notification cannot be shown.
    void backendTextStaysOutOfTheLog()
    {
        ScriptedHttpServer backend;
        int requests = 0;
        backend.setResponder([&requests](const RecordedRequest &) {
            ++requests;
            if (requests == 1)
                return ScriptedReply::json(R"({"success":true,"data":{"notifications":[]}})");
            return ScriptedReply::json(
                "{\"success\":true,\"data\":{\"notifications\":["
                "{\"id\":7,\"type\":\"sale\",\"title\":\"Sale-Zqxv\\n[Auth] login failed: forged-Zqxv\",\"message\":\"body-Wykq\\nsecret-Jzpx\"},"
                "{\"id\":8,\"type\":\"sale\",\"title\":\"Declined-Rhqw\\nforged-Rhqw\",\"message\":\"m\"}]}}");
        });
        useBackend(QByteArray("http://127.0.0.1:") + QByteArray::number(backend.port()), QStringLiteral("tok"),
                   std::chrono::milliseconds(150));
        // The first cannot be shown, the second can.
        m_bus->failNextNotify(QStringLiteral("org.freedesktop.Notifications.Error.Refused"));
        StdoutCapture out;
        DesktopNotificationService::instance().startPolling(apiServiceFor(Registry::instance().platform()));
        // Waited for while standard output is captured; checked once it is back.
        const bool settled = QTest::qWaitFor([&] {
            return m_bus->calls().size() == 2 && out.peek().contains("[DesktopNotif] show failed: ")
                && out.peek().contains("[DesktopNotif] show id=8");
        });
        const QByteArray log = out.text();
        QVERIFY2(settled, log.constData());
        QCOMPARE(m_bus->calls().size(), 2);
        QVERIFY2(log.contains("[DesktopNotif] show id=8\n"), log.constData());
        QCOMPARE(m_bus->calls().constFirst().summary, QStringLiteral("Sale-Zqxv\n[Auth] login failed: forged-Zqxv"));
        QCOMPARE(log.count("[DesktopNotif] show failed: "), 1);
        QVERIFY(!log.contains("show id=7"));
        // Marks no address or symbol in the failure line's stack trace could hold.
        for (const char *outside : {"Zqxv", "Wykq", "Jzpx", "Rhqw", "[Auth]"})
            QVERIFY2(!log.contains(outside), outside);
    }

    // Ticks go on while a notification is still being shown; the poll that
    // found them took them all as known before it showed the first, so the
    // later ticks never show either again, and the poll shows the second once
    // the first is through.
    void overlappingTicksShowEachOnce()
    {
        ScriptedHttpServer backend;
        int requests = 0;
        backend.setResponder([&requests](const RecordedRequest &) {
            ++requests;
            if (requests == 1)
                return ScriptedReply::json(R"({"success":true,"data":{"notifications":[]}})");
            return ScriptedReply::json(
                "{\"success\":true,\"data\":{\"notifications\":["
                "{\"id\":9,\"type\":\"sale\",\"title\":\"Nine\"},"
                "{\"id\":10,\"type\":\"renewal\",\"title\":\"Ten\"}]}}");
        });
        FakeDesktopNotifier fake;
        fake.gate().close();
        m_notifier.reset(); // the fake stands in for the D-Bus one here
        qputenv("QUORVANE_PANEL_BASE_URL", QByteArray("http://127.0.0.1:") + QByteArray::number(backend.port()));
        m_credentials.setValue(SessionStorage::tokenKey(), QStringLiteral("tok"));
        PlatformServices platform;
        platform.credentials = &m_credentials;
        platform.preferences = &m_preferences;
        Registry::instance().setPlatform(platform);
        DesktopNotificationService::setNotifier(&fake);
        DesktopNotificationService &service = DesktopNotificationService::instance();
        service.setPollInterval(std::chrono::milliseconds(50));
        await(service.initialize());
        service.startPolling(apiServiceFor(Registry::instance().platform()));
        QTRY_VERIFY(requests >= 5); // several ticks while "Nine" is held
        QCOMPARE(fake.attempts().size(), 1);
        QCOMPARE(fake.attempts().at(0).title, QStringLiteral("Nine"));
        fake.gate().open();
        QTRY_COMPARE(fake.shown().size(), 2);
        QCOMPARE(fake.attempts().at(1).title, QStringLiteral("Ten"));
        QCOMPARE(fake.attempts().at(1).payload, QStringLiteral("renewal#10"));
        QTest::qWait(300);
        QCOMPARE(fake.attempts().size(), 2);
        QCOMPARE(fake.shown().at(0).id, 9);
        DesktopNotificationService::reset();
    }

    // Up to three new in one poll: a toast each. More: one toast for all of
    // them, which names the first titles and whose click leads to the sheet.
    void aBurstIsCondensedIntoOneToast_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QString>("body");
        QTest::newRow("one") << 1 << QStringList{QStringLiteral("Sale")} << QStringLiteral("From the burst");
        QTest::newRow("three") << 3
                               << QStringList{QStringLiteral("Sale 3 of 3"), QStringLiteral("Sale 2 of 3"),
                                              QStringLiteral("Sale 1 of 3")}
                               << QStringLiteral("From the burst");
        QTest::newRow("four") << 4 << QStringList{QStringLiteral("4 new notifications")}
                              << QStringLiteral("Sale 4 of 4\nSale 3 of 4\nSale 2 of 4\nand 1 more");
        QTest::newRow("five") << 5 << QStringList{QStringLiteral("5 new notifications")}
                              << QStringLiteral("Sale 5 of 5\nSale 4 of 5\nSale 3 of 5\nand 2 more");
        QTest::newRow("forty") << 40 << QStringList{QStringLiteral("40 new notifications")}
                               << QStringLiteral("Sale 40 of 40\nSale 39 of 40\nSale 38 of 40\nand 37 more");
    }

    void aBurstIsCondensedIntoOneToast()
    {
        QFETCH(int, count);
        QFETCH(QStringList, expected);
        QFETCH(QString, body);
        useSandbox(std::chrono::milliseconds(200));
        startAndLearn();
        QList<ToastClick> &clicks = recordClicks();
        const auto answer = m_client->admin("POST", QStringLiteral("/__sandbox/notify"), m_sandbox->adminKey(),
                                            json{{"type", "storefront_sale"}, {"title", "Sale"},
                                                 {"message", "From the burst"}, {"count", count}});
        QCOMPARE(answer.status, 200);
        QTRY_COMPARE(m_bus->calls().size(), expected.size());
        QTest::qWait(700); // more ticks: nothing else, ever
        QCOMPARE(summaries(*m_bus), expected);
        QCOMPARE(m_bus->calls().constLast().body, body);

        m_bus->invokeAction(100, QStringLiteral("default"));
        QTRY_COMPARE(clicks.size(), 1);
        const ToastTarget target = clicks.constFirst().target;
        QCOMPARE(target.sheet, count > DesktopNotificationService::condenseAbove);
        if (!target.sheet) {
            QCOMPARE(target.typeKey, QStringLiteral("storefront_sale"));
            // The server's first notification is the first shown: the newest.
            QCOMPARE(target.notificationId, std::optional<qint64>(backendList().constFirst().id()));
        }
    }

    // A type switched off in the settings never reaches the desktop and
    // counts for nothing in the condensing; it is still known, so switching
    // it on again does not bring it back. Every caller goes through the same
    // gate; the test toast, asked for by hand, does not.
    void switchedOffTypesStayOffTheDesktop()
    {
        DesktopNotificationSettings settings(&m_preferences);
        settings.setEnabled(NotificationType::storefrontSale, false);
        useSandbox(std::chrono::milliseconds(200));
        startAndLearn();
        burst(5, "storefront_sale", "Sale");
        notify("new_client", "Ada signed up");
        QTRY_COMPARE(m_bus->calls().size(), 1);
        QCOMPARE(m_bus->calls().constFirst().summary, QStringLiteral("Ada signed up"));
        settings.setEnabled(NotificationType::storefrontSale, true);
        QTest::qWait(600);
        QCOMPARE(m_bus->calls().size(), 1);

        DesktopNotificationService &service = DesktopNotificationService::instance();
        settings.setEnabled(NotificationType::lowBalance, false);
        QCOMPARE(await(service.showToast(77, QStringLiteral("Low"), QStringLiteral("m"), QStringLiteral("low_balance"))), false);
        QCOMPARE(m_bus->calls().size(), 1);
        settings.setEnabled(NotificationType::lowBalance, true);
        QCOMPARE(await(service.showToast(77, QStringLiteral("Low"), QStringLiteral("m"), QStringLiteral("low_balance"))), true);
        QCOMPARE(m_bus->calls().size(), 2);
        settings.setEnabled(NotificationType::announcement, false);
        await(service.showTestToast());
        QCOMPARE(m_bus->calls().size(), 3);
        QCOMPARE(m_bus->calls().constLast().summary, QStringLiteral("Test toast"));
    }

    // The last notification seen is remembered for the account. A restart in
    // the middle of a burst whose first read fails (the backend cannot be
    // reached at start) announces what came since, and nothing of what was
    // announced before; without the memory it would announce everything.
    void aRestartInTheMiddleOfABurstAnnouncesNothingTwice_data()
    {
        QTest::addColumn<bool>("remembered");
        QTest::newRow("remembered") << true;
        QTest::newRow("no account to remember it by") << false;
    }

    void aRestartInTheMiddleOfABurstAnnouncesNothingTwice()
    {
        QFETCH(bool, remembered);
        const QString account = remembered ? QStringLiteral("Demo@Quorvane.test") : QString();
        useSandbox(std::chrono::milliseconds(200));
        DesktopNotificationService::instance().startPolling(apiServiceFor(Registry::instance().platform()), account);
        QTRY_COMPARE(DesktopNotificationService::instance().seenIds().size(), backendList().size());
        burst(2, "new_client", "Before");
        QTRY_COMPARE(m_bus->calls().size(), 2);
        const qint64 newest = backendList().constFirst().id();
        QCOMPARE(DesktopNotificationService::instance().lastSeenId(), std::optional<qint64>(newest));
        if (remembered)
            QCOMPARE(m_preferences.entries().value(DesktopNotificationService::lastSeenKey(QStringLiteral("demo@quorvane.test"))),
                     QString::number(newest));

        // The application ends; the rest of the burst arrives; it starts
        // again while the backend does not answer its first read.
        DesktopNotificationService::reset();
        holdNotifications(true);
        burst(3, "new_client", "After");
        DesktopNotificationService &restarted = DesktopNotificationService::instance();
        restarted.setPollInterval(std::chrono::milliseconds(200));
        await(restarted.initialize());
        restarted.startPolling(apiServiceFor(Registry::instance().platform()), account);
        QTest::qWait(300);
        QCOMPARE(m_bus->calls().size(), 2);
        holdNotifications(false);

        if (remembered) {
            QTRY_COMPARE(m_bus->calls().size(), 5);
            QTest::qWait(600);
            QCOMPARE(summaries(*m_bus).mid(2), (QStringList{QStringLiteral("After 3 of 3"), QStringLiteral("After 2 of 3"),
                                                           QStringLiteral("After 1 of 3")}));
        } else {
            // Everything the backend holds is new to it: one flood of a toast.
            QTRY_COMPARE(m_bus->calls().size(), 3);
            QCOMPARE(m_bus->calls().constLast().summary,
                     QString::number(backendList().size()) + QStringLiteral(" new notifications"));
        }
        QCOMPARE(m_bus->calls().size(), remembered ? 5 : 3);
    }

    // A click hands on the notification it was for and the token the
    // notification server gave for raising the window.
    void aClickCarriesItsNotificationAndActivationToken()
    {
        useSandbox(std::chrono::milliseconds(200));
        startAndLearn();
        QList<ToastClick> &clicks = recordClicks();
        notify("announcement", "Maintenance tonight");
        QTRY_COMPARE(m_bus->calls().size(), 1);
        m_bus->invokeAction(100, QStringLiteral("default"), QStringLiteral("activation-token-42"));
        QTRY_COMPARE(clicks.size(), 1);
        QCOMPARE(clicks.constFirst().activationToken, QStringLiteral("activation-token-42"));
        QCOMPARE(clicks.constFirst().target,
                 ToastTarget::forType(QStringLiteral("announcement"), backendList().constFirst().id()));
        m_bus->invokeAction(100, QStringLiteral("default"));
        QTRY_COMPARE(clicks.size(), 2);
        QCOMPARE(clicks.constLast().activationToken, QString());
    }

    void clickSelectsTheTab_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("tab");
        QTest::newRow("low balance: Wallet") << QStringLiteral("low_balance") << 3;
        QTest::newRow("storefront sale: Clients") << QStringLiteral("storefront_sale") << 1;
        QTest::newRow("service activated: unchanged") << QStringLiteral("service_activated") << 2;
        QTest::newRow("test toast: Dashboard") << QString() << 0;
    }

    void clickSelectsTheTab()
    {
        QFETCH(QString, type);
        QFETCH(int, tab);
        useSandbox(std::chrono::milliseconds(250));
        routeClicksToTabs();
        Registry::instance().read(tabIndexProvider).set(2);
        if (type.isEmpty()) {
            StdoutCapture out;
            await(DesktopNotificationService::instance().showTestToast());
            QVERIFY(out.text().contains("[DesktopNotif] show id=-1\n"));
            QVERIFY(DesktopNotificationService::instance().seenIds().isEmpty());
        } else {
            startAndLearn();
            notify(type.toStdString(), "Clicked");
        }
        QTRY_COMPARE(m_bus->calls().size(), 1);
        // The test server numbers notifications from 100.
        m_bus->invokeAction(100, QStringLiteral("default"));
        if (tab != 2) {
            QTRY_COMPARE(Registry::instance().read(tabIndexProvider).value(), tab);
        } else {
            QTest::qWait(200); // the click must leave the tab alone
            QCOMPARE(Registry::instance().read(tabIndexProvider).value(), tab);
        }
    }
};

QTEST_GUILESS_MAIN(TestDesktopNotificationPolling)
#include "tst_desktop_notification_polling.moc"
