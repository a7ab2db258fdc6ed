// A click on a desktop notification, end to end: the real application
// against the in-process sandbox, its desktop notifications raised through
// the real D-Bus notifier to a test notification service on a private
// session bus, and the click coming back from there with an activation
// token. The window hidden in the tray comes up, above whatever page was
// open, on the tab the notification's type leads to and there at the matter.
#include "app/tray_controller.h"
#include "app/tray_icon_painter.h"
#include "app/tray_look.h"
#include "components/notification_list_model.h"
#include "components/notifications_sheet.h"
#include "components/text_field.h"
#include "components/themed_list_view.h"
#include "platform/linux/dbus_desktop_notifier.h"
#include "platform/test_notification_server.h"
#include "providers/clients_provider.h"
#include "providers/notifications_provider.h"
#include "providers/tab_index_provider.h"
#include "providers/wallet_provider.h"
#include "screens/clients/client_search_field.h"
#include "screens/clients/clients_tab.h"
#include "screens/wallet/wallet_head.h"
#include "screens/wallet/wallet_tab.h"
#include "support/end_to_end_fixture.h"

#include <QDBusConnection>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTest>

#include <chrono>
#include <memory>

using namespace quorvane;
using namespace quorvane::testing;

namespace {

constexpr int dashboardTab = 0;
constexpr int clientsTab = 1;
constexpr int walletTab = 3;

} // namespace

class TestNotificationClicksEndToEnd : public QObject
{
    Q_OBJECT

private:
    EndToEndFixture m_e2e;
    std::unique_ptr<TestNotificationServer> m_server;
    std::unique_ptr<DBusDesktopNotifier> m_notifier;
    std::unique_ptr<QuorvaneApp> m_app;

    HomeScreen *launch()
    {
        PlatformServices services = m_e2e.platform();
        services.desktopNotifier = m_notifier.get();
        DesktopNotificationService::setNotifier(m_notifier.get());
        DesktopNotificationService::instance().setPollInterval(std::chrono::milliseconds(300));
        m_app = std::make_unique<QuorvaneApp>(services);
        return EndToEndFixture::startHome(*m_app);
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(m_e2e.start());
        m_server = std::make_unique<TestNotificationServer>();
        QVERIFY(m_server->isRegistered());
        m_notifier = std::make_unique<DBusDesktopNotifier>(QDBusConnection::sessionBus());
        QVERIFY(m_e2e.signIn());
    }

    void cleanup()
    {
        if (m_app) {
            m_app->quit();
            m_app.reset();
        }
        m_e2e.stop();
        DesktopNotificationService::setNotifier(nullptr);
        m_notifier.reset();
        m_server.reset();
    }

    void aClickLandsWhereTheMatterIs_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("tab"); // -1: the tab the user was on
        QTest::addColumn<QString>("spot");
        QTest::newRow("payment failed") << QStringLiteral("payment_failed") << 1 << walletTab << QStringLiteral("amount");
        QTest::newRow("low balance") << QStringLiteral("low_balance") << 1 << walletTab << QStringLiteral("amount");
        QTest::newRow("new client") << QStringLiteral("new_client") << 1 << clientsTab << QStringLiteral("all clients");
        QTest::newRow("storefront sale") << QStringLiteral("storefront_sale") << 1 << clientsTab
                                         << QStringLiteral("all clients");
        QTest::newRow("announcement") << QStringLiteral("announcement") << 1 << dashboardTab
                                      << QStringLiteral("highlighted");
        QTest::newRow("service activated") << QStringLiteral("service_activated") << 1 << -1
                                           << QStringLiteral("highlighted");
        QTest::newRow("a burst") << QStringLiteral("storefront_sale") << 5 << -1 << QStringLiteral("sheet");
    }

    void aClickLandsWhereTheMatterIs()
    {
        QFETCH(QString, type);
        QFETCH(int, count);
        QFETCH(int, tab);
        QFETCH(QString, spot);
        HomeScreen *home = launch();
        QVERIFY(home);
        QTRY_VERIFY(DesktopNotificationService::instance().isPolling());
        const NotificationsNotifier &notifications = Registry::instance().read(notificationsProvider);
        QTRY_COMPARE(notifications.state().status, LoadingStatus::loaded);

        // A search typed in the Clients tab, then the user went on to Support,
        // opened a page above the home screen and hid the window in the tray.
        Registry::instance().read(tabIndexProvider).set(clientsTab);
        QTRY_VERIFY(home->findChild<ClientsTab *>());
        // A tab is built anew each time it is selected.
        const auto clients = [home] { return home->findChild<ClientsTab *>(); };
        QTRY_VERIFY(clients()->searchField());
        QTest::keyClicks(clients()->searchField()->lineEdit(), QStringLiteral("VPS"));
        QTRY_COMPARE(Registry::instance().read(clientsProvider).state().searchQuery, QStringLiteral("VPS"));
        const int userTab = 2;
        Registry::instance().read(tabIndexProvider).set(userTab);
        Navigator *navigator = m_app->window()->navigator();
        navigator->push(new QWidget);
        m_app->window()->hide();

        QVERIFY(m_e2e.admin(QStringLiteral("/__sandbox/notify"),
                            {{"type", type.toStdString()}, {"title", "Routed"}, {"count", count}}));
        QTRY_COMPARE_WITH_TIMEOUT(m_server->calls().size(), 1, 15000);
        // The list learns of it too (the home screen refreshes when the poller finds new ones).
        QTRY_VERIFY(!notifications.state().notifications.isEmpty()
                    && notifications.state().notifications.constFirst().title().startsWith(QStringLiteral("Routed")));
        const qint64 id = notifications.state().notifications.constFirst().id();

        m_server->invokeAction(100, QStringLiteral("default"), QStringLiteral("activation-token-7"));
        QTRY_VERIFY(m_app->window()->isVisible());
        QTRY_COMPARE(navigator->top(), home);
        QTRY_COMPARE(Registry::instance().read(tabIndexProvider).value(), tab < 0 ? userTab : tab);

        if (spot == u"amount") {
            QTRY_VERIFY(home->findChild<WalletTab *>() && home->findChild<WalletTab *>()->head());
            WalletHead *head = home->findChild<WalletTab *>()->head();
            // The window's focus (the offscreen platform activates no window).
            const auto focused = [this] { return m_app->window()->focusWidget(); };
            auto *amount = head->findChild<TextField *>(QStringLiteral("amountField"));
            QVERIFY(amount);
            QTRY_COMPARE(focused(), amount->lineEdit());
            QVERIFY(!openNotificationsSheet(home));
        } else if (spot == u"all clients") {
            QTRY_COMPARE(Registry::instance().read(clientsProvider).state().searchQuery, QString());
            QTRY_VERIFY(clients() && clients()->searchField());
            QCOMPARE(clients()->searchField()->lineEdit()->text(), QString());
            QVERIFY(!openNotificationsSheet(home));
        } else {
            QTRY_VERIFY(openNotificationsSheet(home));
            NotificationsSheet *sheet = openNotificationsSheet(home);
            if (spot == u"highlighted") {
                QTRY_COMPARE(sheet->model()->highlightedId(), std::optional<qint64>(id));
                QTRY_COMPARE(sheet->listView()->currentIndex().row(), sheet->model()->highlightedRow());
            } else {
                QCOMPARE(m_server->calls().constFirst().summary, QStringLiteral("5 new notifications"));
                QCOMPARE(sheet->model()->highlightedId(), std::nullopt);
            }
            // The search elsewhere stays as the user left it.
            QCOMPARE(Registry::instance().read(clientsProvider).state().searchQuery, QStringLiteral("VPS"));
        }
    }

    // The tray icon follows the account as the holders change: the unread
    // count on the badge, the tool tip, and the status while an unread
    // payment failure asks for attention.
    void theTrayFollowsTheAccount()
    {
        HomeScreen *home = launch();
        QVERIFY(home);
        const NotificationsNotifier &notifications = Registry::instance().read(notificationsProvider);
        QTRY_COMPARE(notifications.state().status, LoadingStatus::loaded);
        QTRY_COMPARE(Registry::instance().read(walletProvider).state().status, LoadingStatus::loaded);
        const TrayIconPainter painter{TrayController::iconImage()};
        const auto current = [] {
            Registry &registry = Registry::instance();
            return TrayLook::from(registry.read(notificationsProvider).state(), registry.read(walletProvider).state());
        };
        const auto shows = [&](const TrayLook &look) {
            return m_e2e.tray.toolTip() == look.toolTip
                   && m_e2e.tray.status() == (look.needsAttention ? TrayStatus::needsAttention : TrayStatus::active)
                   && m_e2e.tray.iconImage(22) == painter.paint(22, look.unread, look.lowBalance);
        };
        QTRY_VERIFY(shows(current()));
        static const QRegularExpression form(QStringLiteral("^Quorvane — \\d+ unread · balance \\$\\d+\\.\\d\\d$"));
        QVERIFY2(form.match(m_e2e.tray.toolTip()).hasMatch(), qPrintable(m_e2e.tray.toolTip()));

        // A payment fails: one more unread, and the item asks for attention.
        const int before = current().unread;
        QVERIFY(m_e2e.admin(QStringLiteral("/__sandbox/notify"), {{"type", "payment_failed"}, {"title", "Card declined"}}));
        QTRY_COMPARE_WITH_TIMEOUT(current().unread, before + 1, 15000);
        QVERIFY(current().needsAttention);
        QTRY_VERIFY(shows(current()));
        QCOMPARE(m_e2e.tray.status(), TrayStatus::needsAttention);
        QVERIFY(m_e2e.tray.toolTip().contains(QString::number(before + 1) + QStringLiteral(" unread")));

        // All cleared: nothing unread; attention only if the balance is low.
        testing::await(Registry::instance().read(notificationsProvider).dismissAll());
        QTRY_COMPARE(current().unread, 0);
        QTRY_VERIFY(shows(current()));
        QCOMPARE(m_e2e.tray.status(), current().lowBalance ? TrayStatus::needsAttention : TrayStatus::active);
        const int changes = m_e2e.tray.iconChanges();
        // A refresh that changes nothing: the icon is not drawn again.
        testing::await(Registry::instance().read(notificationsProvider).refresh());
        QCOMPARE(Registry::instance().read(notificationsProvider).state().status, LoadingStatus::loaded);
        QVERIFY(shows(current()));
        QCOMPARE(m_e2e.tray.iconChanges(), changes);
    }
};

QTEST_MAIN(TestNotificationClicksEndToEnd)
#include "tst_notification_clicks_end_to_end.moc"
