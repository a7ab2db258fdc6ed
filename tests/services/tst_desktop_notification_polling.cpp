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
    DesktopNotificationService::instance().onNotificationTap = [](const QString &typeKey) {
        if (const std::optional<int> tab = NotificationService::getTabForNotificationType(typeKey))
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

    // Ticks go on while a notification is still being shown; it is known from
    // before it is shown, so the later ticks never show it again (a later tick
    // goes on to the next new one meanwhile).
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
        QCOMPARE(fake.attempts().size(), 2);
        QCOMPARE(fake.attempts().at(0).title, QStringLiteral("Nine"));
        QCOMPARE(fake.attempts().at(1).title, QStringLiteral("Ten"));
        QCOMPARE(fake.attempts().at(1).payload, QStringLiteral("renewal"));
        fake.gate().open();
        QTRY_COMPARE(fake.shown().size(), 2);
        QTest::qWait(300);
        QCOMPARE(fake.attempts().size(), 2);
        QCOMPARE(fake.shown().at(0).id, 9);
        DesktopNotificationService::reset();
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
