// The signed-in run against the in-process sandbox: a stored session reaches
// a loaded dashboard; an expired session ends on the sign-in screen alone; a
// higher minimum version shows the forced-update screen.
#include "components/animated_count.h"
#include "components/button_base.h"
#include "components/dialog.h"
#include "components/bottom_nav_bar.h"
#include "fakes/fake_url_opener.h"
#include "components/notification_bell.h"
#include "providers/dashboard_provider.h"
#include "providers/notifications_provider.h"
#include "providers/tab_index_provider.h"
#include "components/app_bar.h"
#include "components/icon_button.h"
#include "components/themed_list_view.h"
#include "providers/clients_provider.h"
#include "screens/clients/add_client_button.h"
#include "screens/clients/client_detail_screen.h"
#include "screens/clients/client_list_model.h"
#include "screens/clients/client_search_field.h"
#include "screens/clients/clients_tab.h"
#include "components/elided_label.h"
#include "screens/dashboard/activity_tile.h"
#include "screens/dashboard/dashboard_tab.h"
#include "screens/force_update/force_update_screen.h"
#include "screens/wallet/wallet_head.h"
#include "screens/wallet/wallet_tab.h"
#include "components/text_field.h"
#include "support/end_to_end_fixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace quorvane;
using namespace quorvane::testing;

namespace {

// The whole text of a label that elides it ("<not elided>" for any other label).
QString elidedFullText(const QLabel *label)
{
    // qobject_cast yields null for a plain QLabel, so the placeholder makes a comparison fail with
    // a readable value instead of dereferencing null.
    const auto *elided = qobject_cast<const ElidedLabel *>(label);
    return elided ? elided->fullText() : QStringLiteral("<not elided>");
}

} // namespace

// QtTest runs each private slot as a test function, with init before and cleanup after every one,
// so each test starts the fixture afresh and stops it at the end.
class TestHomeEndToEnd : public QObject
{
    Q_OBJECT

private:
    EndToEndFixture m_e2e;

    // QVERIFY returns only from this helper, so a failed sandbox call is recorded as a failure
    // while the calling test goes on to its next line.
    void admin(const QString &path, const nlohmann::json &body) { QVERIFY(m_e2e.admin(path, body)); }

private Q_SLOTS:
    // If the sandbox cannot start, the test function is skipped after the failure is recorded.
    void init() { QVERIFY(m_e2e.start()); }
    void cleanup() { m_e2e.stop(); }

    void signedInReachesLoadedDashboardAndExpiryEndsOnSignIn()
    {
        // Signing in before the app is built leaves a session in the store, which the app finds at
        // start and takes straight to the home screen.
        QVERIFY(m_e2e.signIn());
        QuorvaneApp app(m_e2e.platform());
        testing::await(app.start());
        Navigator *navigator = app.window()->navigator();
        // The home screen arrives asynchronously after start, so QTRY_COMPARE polls until it is on
        // top or the default timeout passes.
        QTRY_COMPARE(navigator->top()->objectName(), QStringLiteral("homeScreen"));
        QTRY_VERIFY(navigator->top()->findChild<QLabel *>(QStringLiteral("greeting")));
        auto *greeting = navigator->top()->findChild<QLabel *>(QStringLiteral("greeting"));
        QVERIFY(greeting->text().startsWith(QStringLiteral("Hey, ")));
        // "Hey, " is five characters, so a longer text means a name follows the greeting.
        QVERIFY(greeting->text().size() > 5);
        QVERIFY(navigator->top()->findChild<AnimatedCount *>(QStringLiteral("balanceFigure")));
        const DashboardState &state = Registry::instance().read(dashboardProvider).state();
        QCOMPARE(state.status, LoadingStatus::loaded);
        // Dereferencing state.data is sound only because the status was just checked as loaded;
        // there is one activity tile for each recent activity entry.
        QCOMPARE(navigator->top()->findChildren<ActivityTile *>().size(), state.data->recentActivity().size());

        // The screenshot is taken only when the variable names an output directory, so runs
        // without it write nothing.
        const QString output = qEnvironmentVariable("QUORVANE_TEST_OUTPUT");
        if (!output.isEmpty())
            app.window()->grab().save(output + QStringLiteral("/home_sandbox_dashboard.png"));

        // The notification list is loaded with the rest, the bell counts its unread entries,
        // and a click on a desktop notification selects its tab.
        const NotificationsNotifier &notifications = Registry::instance().read(notificationsProvider);
        QTRY_COMPARE(notifications.state().status, LoadingStatus::loaded);
        QVERIFY(!notifications.state().notifications.isEmpty());
        auto *bell = navigator->top()->findChild<NotificationBell *>();
        QVERIFY(bell);
        const int unread = notifications.state().unreadCount();
        // The expected badge: empty at 0 unread, the plain number up to 99, "99+" above that; for
        // example 7 gives "7" and 120 gives "99+".
        QCOMPARE(bell->badgeText(), unread == 0 ? QString() : unread > 99 ? QStringLiteral("99+") : QString::number(unread));
        // Clicks on desktop notifications are only routed while the service polls, so this must
        // hold before the clicks below.
        QVERIFY(DesktopNotificationService::instance().isPolling());
        m_e2e.notifier.click(QStringLiteral("low_balance"));
        // A low-balance click selects tab 3, the wallet.
        QCOMPARE(Registry::instance().read(tabIndexProvider).value(), 3);
        // Ready for the amount of a top-up.
        QTRY_VERIFY(navigator->top()->findChild<WalletTab *>() && navigator->top()->findChild<WalletTab *>()->head());
        QLineEdit *amount = navigator->top()->findChild<WalletTab *>()->head()->amountField()->lineEdit();
        QTRY_COMPARE(amount->window()->focusWidget(), amount);
        // An announcement leads back to tab 0, the dashboard.
        m_e2e.notifier.click(QStringLiteral("announcement"));
        QCOMPARE(Registry::instance().read(tabIndexProvider).value(), 0);

        // A pushed screen, then the sandbox expires the session under several requests at once.
        navigator->push(new QWidget);
        // The "*" action applies the expired-session fault to every request the app makes from
        // here on.
        admin(QStringLiteral("/__sandbox/faults"), {{"action", "*"}, {"kind", "expire_session"}});
        // Three requests go out together; each one meets the expired session, and the checks below
        // require that they end in a single sign-in screen.
        Registry::instance().read(dashboardProvider).refresh();
        const ApiService api = m_e2e.api();
        api.getAccount();
        api.getTickets();
        QTRY_COMPARE(navigator->top()->objectName(), QStringLiteral("loginScreen"));
        // Only the sign-in screen remains: the pushed screen and the home screen are gone.
        QCOMPARE(navigator->depth(), 1);
        // Late replies to the other requests get 300 ms to arrive; the repeated checks show none
        // of them pushes a second sign-in screen or changes the top.
        QTest::qWait(300);
        QCOMPARE(navigator->top()->objectName(), QStringLiteral("loginScreen"));
        QCOMPARE(navigator->depth(), 1);
        // The expiry also removes the stored token, so a restart would not sign in again.
        QVERIFY(!m_e2e.credentials->value(SessionStorage::tokenKey()));
        app.quit();
    }

    // The Clients tab against the sandbox: the list the home screen loaded, a
    // search by service type, a client's screen and back, and the add button
    // opening the signed-in add-client page.
    void clientsSearchOpenAndAdd()
    {
        QVERIFY(m_e2e.signIn());
        FakeUrlOpener opener;
        // The fixture's services are copied and the fake opener put in, so the add-client page is
        // recorded instead of opened.
        PlatformServices services = m_e2e.platform();
        services.urlOpener = &opener;
        QuorvaneApp app(services);
        testing::await(app.start());
        Navigator *navigator = app.window()->navigator();
        QTRY_COMPARE(navigator->top()->objectName(), QStringLiteral("homeScreen"));
        QWidget *home = navigator->top();
        // navItem1 is the second bottom-bar item, tab index 1.
        QTest::mouseClick(home->findChild<QWidget *>(QStringLiteral("navItem1")), Qt::LeftButton);
        QTRY_VERIFY(home->findChild<ClientsTab *>());
        auto *tab = home->findChild<ClientsTab *>();
        QTRY_VERIFY(tab->listView());
        // Before any search the model holds all 36 clients the home screen loaded.
        QCOMPARE(tab->model()->rowCount(), 36);
        QCOMPARE(elidedFullText(tab->findChild<QLabel *>(QStringLiteral("clientsCountLine"))), QStringLiteral("36 clients"));

        QTest::keyClicks(tab->searchField()->lineEdit(), QStringLiteral("VPS"));
        // Typing reaches the provider asynchronously, so the query is awaited before the filtered
        // count is read.
        QTRY_COMPARE(Registry::instance().read(clientsProvider).state().searchQuery, QStringLiteral("VPS"));
        const int matches = tab->model()->rowCount();
        QVERIFY(matches > 0 && matches < 36);
        // The count line follows the match count: with 4 matches it reads 4 results for "VPS",
        // with 1 it reads 1 result for "VPS".
        QCOMPARE(elidedFullText(tab->findChild<QLabel *>(QStringLiteral("clientsCountLine"))),
                 QString::number(matches) + (matches == 1 ? QStringLiteral(" result") : QStringLiteral(" results"))
                     + QStringLiteral(" for \"VPS\""));

        // The name is read before the click so the detail screen can be checked against it.
        const QString name = tab->model()->index(0).data(ClientListModel::NameRole).toString();
        ThemedListView *list = tab->listView();
        // Clicks go to the viewport at the centre of row 0's visual rect, which is in viewport
        // coordinates.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(tab->model()->index(0)).center());
        // No polling: the click is expected to push the detail screen before mouseClick returns.
        auto *detail = qobject_cast<ClientDetailScreen *>(navigator->top());
        QVERIFY(detail);
        QCOMPARE(detail->clientName(), name);
        QTRY_VERIFY(detail->findChild<QLabel *>(QStringLiteral("servicesTitle")));
        QVERIFY(detail->findChild<QLabel *>(QStringLiteral("servicesTitle"))->text().startsWith(QStringLiteral("Services (")));
        QVERIFY(!detail->findChildren<QWidget *>(QStringLiteral("serviceCard")).isEmpty());
        const QString output = qEnvironmentVariable("QUORVANE_TEST_OUTPUT");
        if (!output.isEmpty())
            app.window()->grab().save(output + QStringLiteral("/clients_sandbox_detail.png"));
        QTest::mouseClick(detail->appBar()->backButton(), Qt::LeftButton);
        // Back pops to the same home widget, and the search text is still in its field.
        QCOMPARE(navigator->top(), home);
        QCOMPARE(tab->searchField()->text(), QStringLiteral("VPS"));

        QTest::mouseClick(tab->findChild<AddClientButton *>(), Qt::LeftButton);
        QTRY_COMPARE(opener.opened().size(), 1);
        const QUrl page = opener.opened().first();
        // The page must be on the sandbox itself: scheme plus authority equals the base URL's
        // text, which holds only while that URL has no path.
        QCOMPARE(page.scheme() + QStringLiteral("://") + page.authority(), m_e2e.server().baseUrl().toString());
        QVERIFY(page.query().contains(QStringLiteral("section=add-client")));
        // The page is fetched with its query fully encoded; the signed-in name in the reply shows
        // the URL carries the session.
        const auto answer = m_e2e.client().get(page.path() + u'?' + page.query(QUrl::FullyEncoded));
        QCOMPARE(answer.status, 200);
        QVERIFY(answer.body.contains("Signed in as <b>Jordan Reyes</b>"));
        app.quit();
    }

    void higherMinimumVersionShowsForcedUpdate()
    {
        // The minimum version is raised before sign-in and start, so the app's first check already
        // sees 99.0.0.
        admin(QStringLiteral("/__sandbox/config"), {{"min_app_version", "99.0.0"}});
        QVERIFY(m_e2e.signIn());
        QuorvaneApp app(m_e2e.platform());
        testing::await(app.start());
        Navigator *navigator = app.window()->navigator();
        QTRY_COMPARE(navigator->top()->objectName(), QStringLiteral("homeScreen"));
        auto *home = qobject_cast<HomeScreen *>(navigator->top());
        QVERIFY(home);
        // The forced-update screen may appear after the home screen, so it is polled for, then its
        // visibility.
        QTRY_VERIFY(home->forceUpdateScreen());
        QTRY_VERIFY(home->forceUpdateScreen()->isVisible());
        // While it shows, the tab bar is hidden, so no tab can be reached.
        QVERIFY(!home->tabBar()->isVisible());
        QCOMPARE(home->forceUpdateScreen()->findChild<QLabel *>(QStringLiteral("forceUpdateVersions"))->text(),
                 QStringLiteral("Installed: 1.4.2   ·   Required: 99.0.0"));

        // A lower announcement lifts it.
        admin(QStringLiteral("/__sandbox/config"), {{"min_app_version", "1.0.0"}});
        // Once the refresh after the lowered minimum completes, the forced-update screen is
        // removed, not just hidden: its pointer becomes null.
        testing::await(Registry::instance().read(dashboardProvider).refresh());
        QTRY_VERIFY(!home->forceUpdateScreen());
        QTRY_VERIFY(home->tabBar()->isVisible());
        app.quit();
    }

    void newerPublishedVersionIsOfferedAfterTheStart()
    {
        // A newer published version, with the minimum left alone, offers an update instead of
        // forcing one.
        admin(QStringLiteral("/__sandbox/config"), {{"published_version", "9.0.0"}});
        QVERIFY(m_e2e.signIn());
        QuorvaneApp app(m_e2e.platform());
        testing::await(app.start());
        Navigator *navigator = app.window()->navigator();
        QTRY_COMPARE(navigator->top()->objectName(), QStringLiteral("homeScreen"));
        // The dialog comes some time after the start, hence the longer 8000 ms wait.
        QTRY_VERIFY_WITH_TIMEOUT(app.window()->findChild<Dialog *>(QStringLiteral("updateDialog")), 8000);
        auto *dialog = app.window()->findChild<Dialog *>(QStringLiteral("updateDialog"));
        QCOMPARE(dialog->title(), QStringLiteral("Update Available"));
        // The dialog's buttons are told apart by their text; the last one reading "Update Now" is
        // kept.
        ButtonBase *updateNow = nullptr;
        for (ButtonBase *button : dialog->findChildren<ButtonBase *>()) {
            if (button->text() == u"Update Now")
                updateNow = button;
        }
        QVERIFY(updateNow);
        QTest::mouseClick(updateNow, Qt::LeftButton);
        // Exactly one URL is opened: the sandbox's download page for linux.
        QTRY_COMPARE(m_e2e.opener.opened(),
                     (QList<QUrl>{QUrl(m_e2e.server().baseUrl().toString() + QStringLiteral("/download?os=linux"))}));
        app.quit();
    }
};

QTEST_MAIN(TestHomeEndToEnd)
#include "tst_home_end_to_end.moc"
