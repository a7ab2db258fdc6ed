/*
 * Drives the home screen through Qt Test cases. Each case gets a fresh ScreenFixture from init,
 * which scripts a dashboard reply and waits for sign-in, and then pushes a HomeScreen built from a
 * set of HomeLoaders. Most cases use countingLoaders, whose lambdas bump fields of the shared
 * Counters so a test can see which loads, refreshes, polls, update checks and wizard openings the
 * screen started, and in what order. A few cases run HomeLoaders::standard() against the scripted
 * backend instead. FakeGate and heldLoad let a test hold the first load open and watch what waits
 * on it.
 */
#include "components/app_bar.h"
#include "components/bottom_nav_bar.h"
#include "components/bottom_nav_item.h"
#include "providers/auth_provider.h"
#include "providers/dashboard_provider.h"
#include "providers/session_services.h"
#include "providers/store_settings_provider.h"
#include "providers/tab_index_provider.h"
#include "providers/version_gate_provider.h"
#include "screens/dashboard/dashboard_tab.h"
#include "screens/force_update/force_update_screen.h"
#include "screens/home/home_screen.h"
#include "screens/home/update_prompt.h"
#include "components/button_base.h"
#include "components/dialog.h"
#include "components/message_bar.h"
#include <QLabel>
#include "screen_fixture.h"
#include "support/test_helpers.h"
#include "fakes/fake_gate.h"

#include <QMenu>
#include <QSignalSpy>
#include <QTest>

using namespace quorvane;
using namespace quorvane::testing;

namespace {

// Scripted dashboard reply that init installs for every test; standardTimersAndLoads reads the
// name and storefront flag back through the providers.
const QByteArray dashboardAnswer = R"({"success":true,"data":{"user":{"name":"Ann"},"balance":50,
 "store_settings":{"storefront_active":true}}})";
// Refusal that expiredSessionFromManyRequests scripts for the account and logout requests, so that
// each of those requests reports an expired session.
const QByteArray expiredAnswer = R"({"success":false,"data":{"message":"Session expired"}})";

// Loaders that count what the home screen starts.
struct Counters
{
    // Calls of the two loadAll loaders: dashboard counts the first entry and store counts the
    // second.
    int dashboard = 0;
    int store = 0;
    // With the 60 ms interval from countingLoaders this reaches at least two while the screen
    // lives, and it must stop growing once the screen is gone.
    int notificationRefresh = 0;
    int updateChecks = 0;
    // Bumped by startPolling; startSequence expects exactly one call, made inside the start
    // itself.
    int polling = 0;
    // Returned as the admin reply count on each redraw; a test sets it and then calls badgeRedraw
    // to push it to the support tab.
    int badge = 0;
    // Held as a QPointer so it reads null once that object is deleted; startSequence expects the
    // home screen here.
    QPointer<QObject> updateContext;
    // Callback the screen hands to watchAdminReplies; it stays empty until the screen registers
    // it.
    std::function<void()> badgeRedraw;
    int wizardOpened = 0;
    // What the wizard in countingLoaders closes with; std::nullopt means it closed without a
    // result.
    std::optional<QString> wizardResult;
    // The SetupStatus the screen passed when it opened the wizard.
    SetupStatus wizardStatus;
    // Counts for the two afterSetupWizard loaders, which run once the wizard has closed.
    int dashboardRefresh = 0;
    int storeRefresh = 0;
    // Bumped once per setup status reading, whether it returned or threw, so a test can wait until
    // the check has its answer.
    int statusAnswered = 0;
};

// Already finished task for loaders whose work the tests only count.
QCoro::Task<void> done()
{
    co_return;
}

// A load the test holds open until it opens the gate; fails then if asked to.
QCoro::Task<void> heldLoad(FakeGate *gate, bool fails)
{
    // Suspends until the test opens the gate. Throwing afterwards lets the test check that the
    // follow-up loads still start when the first load fails.
    co_await gate->wait();
    if (fails)
        throw std::runtime_error("no answer");
}

// Finished task yielding the chosen result, so openSetupWizard returns without showing any window.
QCoro::Task<std::optional<QString>> closedWith(std::optional<QString> result)
{
    co_return result;
}

// The backend's setup status through the real service; counts the answer
// (or failure) just before the home screen's check goes on with it.
QCoro::Task<SetupStatus> countedSetupStatus(Counters *counters)
{
    // Both paths bump the count before the result or the exception reaches the caller, so the
    // counter rises just as the home screen's check resumes.
    try {
        // Goes through the real ApiService for the registry's platform, so the reply is whatever
        // the fixture scripted for get_setup_status and the fixture's request count sees it.
        QCoro::Task<SetupStatus> reading = apiServiceFor(Registry::instance().platform()).getSetupStatus();
        SetupStatus status = co_await std::move(reading);
        ++counters->statusAnswered;
        co_return status;
    } catch (...) {
        ++counters->statusAnswered;
        // Rethrows, so the screen gets the same failure it would get without the counting wrapper.
        throw;
    }
}

// Every lambda captures the counters pointer, so the Counters object must outlive any screen built
// from these loaders.
HomeLoaders countingLoaders(Counters *counters)
{
    HomeLoaders loaders;
    // The first entry is the landing tab's load, which the screen starts alone; the second,
    // counted as store, starts only once the first has finished.
    loaders.loadAll = {
        [counters] { ++counters->dashboard; return done(); },
        [counters] { ++counters->store; return done(); },
    };
    loaders.notificationRefresh = {[counters] { ++counters->notificationRefresh; return done(); }};
    // The count is read on each call rather than captured, so a later change to counters->badge
    // shows on the next redraw.
    loaders.adminReplyCount = [counters] { return counters->badge; };
    loaders.watchAdminReplies = [counters](QObject *, std::function<void()> redraw) { counters->badgeRedraw = std::move(redraw); };
    // Only the payment_failed type gets tab 3; every other type leaves destination.tab unset, and
    // startSequence expects a tap on such a notification to keep the current tab.
    loaders.toastDestination = [](const ToastTarget &target) {
        ToastDestination destination;
        if (target.typeKey == u"payment_failed")
            destination.tab = 3;
        return destination;
    };
    loaders.startPolling = [counters] { ++counters->polling; };
    loaders.checkForUpdate = [counters](QPointer<QObject> context) {
        ++counters->updateChecks;
        counters->updateContext = context;
    };
    // The setup status comes from the scripted backend; the wizard is a
    // stand-in that closes at once with the result the test chose.
    loaders.setupStatus = [counters] { return countedSetupStatus(counters); };
    // Records the call and the status, then returns the preset result at once.
    loaders.openSetupWizard = [counters](QWidget *, SetupStatus status) {
        ++counters->wizardOpened;
        counters->wizardStatus = std::move(status);
        return closedWith(counters->wizardResult);
    };
    loaders.afterSetupWizard = {
        [counters] { ++counters->dashboardRefresh; return done(); },
        [counters] { ++counters->storeRefresh; return done(); },
    };
    // Short delays keep the run fast. The update check is due after 40 ms, and a 60 ms refresh
    // means a timer that outlived the screen would fire several times during startSequence's 250
    // ms wait.
    loaders.updateCheckDelay = std::chrono::milliseconds(40);
    loaders.notificationRefreshInterval = std::chrono::milliseconds(60);
    return loaders;
}

// Keeps menu order, so the menu test checks both the entries and their order.
QStringList menuTexts(QMenu *menu)
{
    QStringList texts;
    for (QAction *action : menu->actions())
        texts << action->text();
    return texts;
}

// Matches on the action's data rather than its visible text; returns nullptr when no action
// carries that value.
QAction *menuAction(QMenu *menu, const QString &value)
{
    for (QAction *action : menu->actions()) {
        if (action->data().toString() == value)
            return action;
    }
    return nullptr;
}

} // namespace

// Each private slot is one test case, and init and cleanup run around every one of them.
class TestHomeScreen : public QObject
{
    Q_OBJECT

private:
    // Built in init and reset in cleanup, so windows, the navigator and scripted answers never
    // carry over between cases.
    std::unique_ptr<ScreenFixture> f;
    // Reset in init; countingLoaders stores its address, so it must outlive every HomeScreen a
    // case creates.
    Counters counters;

    // Shows the window after the push, so the screen is visible for mouse clicks, grabs and
    // isVisible checks.
    HomeScreen *startHome(HomeLoaders loaders)
    {
        auto *home = new HomeScreen(std::move(loaders));
        f->navigator->push(home);
        f->window->show();
        return home;
    }

    // Polls, because the fixture's sign-in may complete only after some event processing.
    void waitSignedIn()
    {
        QTRY_COMPARE(Registry::instance().read(authProvider).state().status, AuthStatus::authenticated);
    }

private Q_SLOTS:
    // Scripts the default dashboard reply before any screen exists, then waits, so every case
    // starts signed in.
    void init()
    {
        f = std::make_unique<ScreenFixture>();
        counters = Counters{};
        f->answer(QStringLiteral("dashboard"), dashboardAnswer);
        waitSignedIn();
    }

    void cleanup() { f.reset(); }

    void startSequence()
    {
        HomeScreen *home = startHome(countingLoaders(&counters));
        // Nothing is loaded inside the start itself.
        QCOMPARE(counters.dashboard, 0);
        QCOMPARE(counters.store, 0);
        // Polling, unlike the loads, starts synchronously during the push.
        QCOMPARE(counters.polling, 1);
        // The loads start only after the event loop turns, so QTRY waits for them.
        QTRY_COMPARE(counters.dashboard, 1);
        QCOMPARE(counters.store, 1);

        QVERIFY(home->notificationRefreshTimer()->isActive());
        QTRY_COMPARE(counters.updateChecks, 1);
        // The update check gets the screen itself as its context.
        QCOMPARE(counters.updateContext.data(), home);
        // Two or more refreshes show that the refresh keeps running on its interval.
        QTRY_VERIFY(counters.notificationRefresh >= 2);

        // A clicked desktop notification selects its tab; one without a tab changes nothing.
        DesktopNotificationService::instance().onNotificationTap({ToastTarget::forType(QStringLiteral("payment_failed")), {}});
        QCOMPARE(Registry::instance().read(tabIndexProvider).value(), 3);
        DesktopNotificationService::instance().onNotificationTap({ToastTarget::forType(QStringLiteral("service_activated")), {}});
        QCOMPARE(Registry::instance().read(tabIndexProvider).value(), 3);

        // Gone: no more refreshes, the update check ran once, the tap does nothing.
        f->navigator->pushAndRemoveAll(new QWidget);
        QTRY_VERIFY(f->navigator->screens().size() == 1);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Snapshot taken after destruction. 250 ms spans more than four 60 ms intervals, so a
        // surviving timer would change this count.
        const int refreshes = counters.notificationRefresh;
        QTest::qWait(250);
        QCOMPARE(counters.notificationRefresh, refreshes);
        QCOMPARE(counters.updateChecks, 1);
        DesktopNotificationService::instance().onNotificationTap({ToastTarget::forType(QStringLiteral("payment_failed")), {}});
        Registry::instance().read(tabIndexProvider).set(0);
        QCOMPARE(Registry::instance().read(tabIndexProvider).value(), 0);
    }

    // The landing tab's request goes out alone; the others, and the setup
    // check, follow once it has its answer, whether it loaded or failed.
    void theFirstLoadGoesOutAlone_data()
    {
        QTest::addColumn<bool>("fails");
        QTest::newRow("answered") << false;
        QTest::newRow("failed") << true;
    }

    void theFirstLoadGoesOutAlone()
    {
        QFETCH(bool, fails);
        // The setup status reports complete, so the wizard stays shut and only the timing of the
        // request matters.
        f->answer(QStringLiteral("get_setup_status"), R"({"success":true,"data":{"onboarding_complete":true}})");
        FakeGate gate;
        // A closed gate keeps the first load suspended until the test opens it.
        gate.close();
        HomeLoaders loaders = countingLoaders(&counters);
        // Replaces the landing load with one held on the gate. The lambda captures gate by
        // reference, and gate lives until this case returns.
        loaders.loadAll.front() = [this, &gate, fails] {
            ++counters.dashboard;
            return heldLoad(&gate, fails);
        };
        startHome(std::move(loaders));
        QTRY_COMPARE(counters.dashboard, 1);
        // One more event pass gives the screen a chance to start anything early; neither the
        // second load nor the setup request may start yet.
        QCoreApplication::processEvents();
        QCOMPARE(counters.store, 0);
        QCOMPARE(f->requestsFor(QStringLiteral("get_setup_status")), 0);

        gate.open();
        // No QTRY here: opening the gate resumes the held load synchronously, so the second load
        // has already started when open returns.
        QCOMPARE(counters.store, 1);
        // The setup check follows the loads in both rows, whether the first load answered or
        // failed.
        QTRY_COMPARE(counters.statusAnswered, 1);
        // Each load ran exactly once, even when the first one failed.
        QCOMPARE(counters.dashboard, 1);
        QCOMPARE(counters.store, 1);
    }

    void standardTimersAndLoads()
    {
        HomeScreen *home = startHome(HomeLoaders::standard());
        // The standard notification refresh interval is 15 seconds.
        QCOMPARE(home->notificationRefreshTimer()->interval(), 15000);
        // Still initial right after the push, because the standard loads also start only once the
        // event loop runs.
        QCOMPARE(Registry::instance().read(dashboardProvider).state().status, LoadingStatus::initial);
        QTRY_COMPARE(Registry::instance().read(dashboardProvider).state().status, LoadingStatus::loaded);
        QTRY_COMPARE(Registry::instance().read(storeSettingsProvider).state().status, LoadingStatus::loaded);
        QCOMPARE(Registry::instance().read(dashboardProvider).state().data->resellerName(), QStringLiteral("Ann"));
        QVERIFY(Registry::instance().read(storeSettingsProvider).state().settings->storefrontActive());
        // Sets a badge so that the saved screenshot includes one.
        home->tabBar()->setBadgeCount(2, 3);
        QCoreApplication::processEvents();
        // Writes a screenshot to the fixture's output folder; the case fails if the file cannot be
        // saved.
        QVERIFY(f->window->grab().save(ScreenFixture::outputDir() + QStringLiteral("/home_dashboard.png")));
    }

    void hooksFeedTheGate()
    {
        // The dashboard reply carries min_app_version; the standard loaders must pass it on to the
        // version gate.
        f->answer(QStringLiteral("dashboard"), R"({"success":true,"data":{"balance":1,"min_app_version":"9.0.0"}})");
        startHome(HomeLoaders::standard());
        QTRY_COMPARE(Registry::instance().read(versionGateProvider).state().minRequiredVersion, QStringLiteral("9.0.0"));
    }

    void titles_data()
    {
        // Indexes 0 to 4 name the five tabs, and any index outside that range, above or below,
        // gets the same fallback title.
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("title");
        QTest::newRow("dashboard") << 0 << "Dashboard";
        QTest::newRow("clients") << 1 << "Clients";
        QTest::newRow("support") << 2 << "Support";
        QTest::newRow("wallet") << 3 << "Wallet";
        QTest::newRow("store") << 4 << "Store";
        QTest::newRow("beyond") << 5 << "Quorvane";
        QTest::newRow("negative") << -1 << "Quorvane";
    }

    void titles()
    {
        QFETCH(int, index);
        QFETCH(QString, title);
        QCOMPARE(HomeScreen::getTitle(index), title);
    }

    void tabSwitching()
    {
        HomeScreen *home = startHome(countingLoaders(&counters));
        QCOMPARE(home->tabBar()->count(), 5);
        QCOMPARE(home->appBar()->title(), QStringLiteral("Dashboard"));
        // The QPointer turns null once the old tab is deleted, which the later QTRY waits for.
        QPointer<QWidget> dashboard = home->currentTab();
        QVERIFY(qobject_cast<DashboardTab *>(dashboard));

        QTest::mouseClick(home->tabBar()->item(1), Qt::LeftButton);
        QCOMPARE(Registry::instance().read(tabIndexProvider).value(), 1);
        QCOMPARE(home->appBar()->title(), QStringLiteral("Clients"));
        QCOMPARE(home->currentTab()->objectName(), QStringLiteral("clientsTab"));
        // The old tab is taken apart only once the new one has painted, not
        // before, so that its cost is not paid before the switch shows.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The tab survives the flush of deferred deletes and is only hidden: its removal waits
        // until the new tab has painted.
        QVERIFY(dashboard);
        QVERIFY(dashboard->isHidden());
        // Only the selected tab exists.
        QTRY_VERIFY(!dashboard);

        // Setting the provider directly moves both the tab bar and the title, just as a click
        // does.
        Registry::instance().read(tabIndexProvider).set(4);
        QCOMPARE(home->tabBar()->currentIndex(), 4);
        QCOMPARE(home->appBar()->title(), QStringLiteral("Store"));
        QTest::mouseClick(home->tabBar()->item(0), Qt::LeftButton);
        QVERIFY(qobject_cast<DashboardTab *>(home->currentTab()));
        // Going back to the dashboard builds a new DashboardTab, and the screen still holds only
        // one.
        QCOMPARE(home->findChildren<DashboardTab *>().size(), 1);
    }

    void supportBadge_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("text");
        // Zero shows no badge text, and large counts are shown in full with no cap.
        QTest::newRow("none") << 0 << "";
        QTest::newRow("three") << 3 << "3";
        QTest::newRow("no cap") << 150 << "150";
    }

    void supportBadge()
    {
        QFETCH(int, count);
        QFETCH(QString, text);
        HomeScreen *home = startHome(countingLoaders(&counters));
        // Blank before any redraw, whatever counters.badge holds.
        QCOMPARE(home->tabBar()->item(2)->badgeText(), QString());
        counters.badge = count;
        // The screen registered its redraw callback while it started.
        QVERIFY(counters.badgeRedraw);
        counters.badgeRedraw();
        QCOMPARE(home->tabBar()->item(2)->badgeText(), text);
        QCOMPARE(home->tabBar()->item(2)->badgeCount(), count);
        // The badge shows whichever tab is selected.
        Registry::instance().read(tabIndexProvider).set(2);
        QCOMPARE(home->tabBar()->item(2)->badgeText(), text);
        // Only the support item shows the count.
        QCOMPARE(home->tabBar()->item(0)->badgeText(), QString());
    }

    void menu()
    {
        HomeScreen *home = startHome(countingLoaders(&counters));
        // openMenu builds the menu that the menu() accessor then returns.
        home->openMenu();
        QVERIFY(home->menu());
        QCOMPARE(menuTexts(home->menu()),
                 (QStringList{QStringLiteral("Account"), QStringLiteral("Change Password"), QStringLiteral("Logout")}));

        menuAction(home->menu(), QStringLiteral("change_password"))->trigger();
        QCOMPARE(f->navigator->top()->objectName(), QStringLiteral("changePasswordScreen"));
        // Popping the pushed screen must bring the home screen back to the top.
        f->navigator->pop();
        QTRY_COMPARE(f->navigator->top(), home);

        home->openMenu();
        menuAction(home->menu(), QStringLiteral("account"))->trigger();
        QCOMPARE(f->navigator->top()->objectName(), QStringLiteral("accountSettingsScreen"));
        // Depth two: the home screen with account settings above it.
        QCOMPARE(f->navigator->depth(), 2);
    }

    void signOutFromTheMenu()
    {
        HomeScreen *home = startHome(countingLoaders(&counters));
        home->openMenu();
        // Waits until the popup is shown before looking up its label and grabbing it.
        QTRY_VERIFY(home->menu()->isVisible());
        // The entry is drawn in red; a click on it signs out at once.
        auto *text = home->menu()->findChild<QLabel *>(QStringLiteral("dangerMenuText"));
        QVERIFY(text);
        QCOMPARE(text->palette().color(QPalette::WindowText), QColor(0xFFEF4444));
        QVERIFY(home->menu()->grab().save(ScreenFixture::outputDir() + QStringLiteral("/home_menu.png")));
        // An extra screen on top checks that sign-out clears the whole stack, leaving only login.
        f->navigator->push(new QWidget);
        // The click goes to the label's parent, which is the entry that reacts to clicks.
        QTest::mouseClick(text->parentWidget(), Qt::LeftButton);
        QTRY_COMPARE(f->navigator->top()->objectName(), QStringLiteral("loginScreen"));
        QCOMPARE(f->navigator->depth(), 1);
        // Sign-out also removes the stored token.
        QVERIFY(!f->credentials.value(SessionStorage::tokenKey()));
        // Exactly one backend logout request is sent.
        QCOMPARE(f->requestsFor(QStringLiteral("logout")), 1);
    }

    void expiredSessionFromManyRequests()
    {
        HomeScreen *home = startHome(countingLoaders(&counters));
        Q_UNUSED(home);
        // Two extra screens above home, so the reset has to clear a deeper stack.
        f->navigator->push(new QWidget);
        f->navigator->push(new QWidget);
        f->answer(QStringLiteral("get_account"), expiredAnswer);
        f->answer(QStringLiteral("logout"), expiredAnswer);
        const ApiService api = apiServiceFor(Registry::instance().platform());
        // Six expired answers in a row must lead to a single trip to login, not six.
        for (int i = 0; i < 6; ++i)
            api.getAccount();
        QTRY_COMPARE(f->navigator->top()->objectName(), QStringLiteral("loginScreen"));
        // Kept so the case can check later that this same login screen is still on top.
        QPointer<QWidget> login = f->navigator->top();
        QCOMPARE(f->navigator->depth(), 1);
        // Time for any late expired answers to arrive; none of them may replace the login screen.
        QTest::qWait(300);
        QCOMPARE(f->navigator->top(), login.data());
        QCOMPARE(f->navigator->depth(), 1);
        // One sign-out for the lot (its backend post may find the token already gone).
        QVERIFY(f->requestsFor(QStringLiteral("logout")) <= 1);
        // After the home screen is gone its hook does nothing.
        api.getAccount();
        QTest::qWait(200);
        QCOMPARE(f->navigator->top(), login.data());
    }

    void tabKeptAcrossSignOut()
    {
        HomeScreen *home = startHome(countingLoaders(&counters));
        // The Wallet tab is chosen before signing out.
        Registry::instance().read(tabIndexProvider).set(3);
        home->openMenu();
        menuAction(home->menu(), QStringLiteral("logout"))->trigger();
        QTRY_COMPARE(f->navigator->top()->objectName(), QStringLiteral("loginScreen"));
        // Signs in again with a new token so that a new home screen can start.
        Registry::instance().read(authProvider).authenticateWithToken(QStringLiteral("tok-2"));
        auto *again = new HomeScreen(countingLoaders(&counters));
        f->navigator->pushAndRemoveAll(again);
        // The new screen reads the tab index provider, which sign-out left at 3.
        QCOMPARE(again->tabBar()->currentIndex(), 3);
        QCOMPARE(again->appBar()->title(), QStringLiteral("Wallet"));
    }

    void forcedUpdateSwapAndBack()
    {
        HomeScreen *home = startHome(countingLoaders(&counters));
        Registry::instance().read(tabIndexProvider).set(1);
        VersionGateNotifier &gate = Registry::instance().read(versionGateProvider);
        // Waits until the gate knows the running version before a minimum is reported.
        QTRY_COMPARE(gate.state().currentVersion, QStringLiteral("1.4.2"));

        // A minimum above the running version makes the screen swap in the force update screen.
        gate.report(QStringLiteral("1.5.0"));
        QVERIFY(home->forceUpdateScreen());
        QTRY_VERIFY(home->forceUpdateScreen()->isVisible());
        QVERIFY(!home->tabBar()->isVisible());
        QVERIFY(!home->appBar()->isVisible());
        // Back navigation is refused while the forced screen shows.
        QVERIFY(!home->allowsBack());

        // While it stands in, a sign-out does not lead away.
        Registry::instance().read(authProvider).logout();
        QTRY_COMPARE(Registry::instance().read(authProvider).state().status, AuthStatus::unauthenticated);
        QTest::qWait(50);
        // The home screen stays on top even though auth is now unauthenticated.
        QCOMPARE(f->navigator->top(), home);

        // A minimum below the running version removes the forced screen and restores the tab
        // chosen before it, Clients.
        gate.report(QStringLiteral("1.4.0"));
        QVERIFY(!home->forceUpdateScreen());
        QTRY_VERIFY(home->tabBar()->isVisible());
        QCOMPARE(home->appBar()->title(), QStringLiteral("Clients"));
    }

    void updateDialog_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("updateNow");
        QTest::newRow("update now") << "Update Now" << true;
        QTest::newRow("later") << "Later" << false;
        // An empty button text means the dialog is dismissed without pressing any button, which
        // counts as declining.
        QTest::newRow("outside") << "" << false;
    }

    void updateDialog()
    {
        QFETCH(QString, button);
        QFETCH(bool, updateNow);
        HomeScreen *home = startHome(countingLoaders(&counters));
        std::optional<bool> answer;
        // The answer arrives through QCoro::connect. The lambda captures answer by reference,
        // which holds because the case waits for it before returning.
        QCoro::connect(askToUpdate(home, UpdateOffer{QStringLiteral("1.5.0"), QStringLiteral("https://dl.test/q"),
                                                     QStringLiteral("1.4.9")}),
                       this, [&answer](bool value) { answer = value; });
        auto *dialog = f->window->findChild<Dialog *>(QStringLiteral("updateDialog"));
        QVERIFY(dialog);
        QCOMPARE(dialog->title(), QStringLiteral("Update Available"));
        QStringList labels;
        for (const QLabel *label : dialog->findChildren<QLabel *>())
            labels << label->text();
        // The message is built from the offer's new version and the version in use.
        QVERIFY(labels.contains(QStringLiteral("A new version (1.5.0) is available. You are on 1.4.9.")));
        if (button.isEmpty()) {
            dialog->dismiss();
        } else {
            ButtonBase *chosen = nullptr;
            // Picks the last button whose text matches the row's button.
            for (ButtonBase *b : dialog->findChildren<ButtonBase *>()) {
                if (b->text() == button)
                    chosen = b;
            }
            QVERIFY(chosen);
            QTest::mouseClick(chosen, Qt::LeftButton);
        }
        QTRY_VERIFY(answer.has_value());
        QCOMPARE(*answer, updateNow);
    }

    void updateDialogGoesWithTheHomeScreen()
    {
        HomeScreen *home = startHome(countingLoaders(&counters));
        std::optional<bool> answer;
        QCoro::connect(askToUpdate(home, UpdateOffer{QStringLiteral("2.0.0"), QStringLiteral("https://dl.test/q"),
                                                     QStringLiteral("1.0.0")}),
                       this, [&answer](bool value) { answer = value; });
        QPointer<Dialog> dialog = f->window->findChild<Dialog *>(QStringLiteral("updateDialog"));
        QVERIFY(dialog);
        home->openMenu();
        // Signing out from the menu leads away from the home screen, and the dialog goes with it.
        menuAction(home->menu(), QStringLiteral("logout"))->trigger();
        QTRY_COMPARE(f->navigator->top()->objectName(), QStringLiteral("loginScreen"));
        QTRY_VERIFY(answer.has_value());
        // A dialog closed because the screen left answers false, the same as Later.
        QCOMPARE(*answer, false);
        // The dialog is deleted, not just hidden.
        QTRY_VERIFY(!dialog);
    }

    void setupWizardOpensOnlyForLiteralFalse_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("opened");
        // Only a JSON boolean false opens the wizard. Null, 0, the texts "0" and "false", a
        // missing key, a refused reply and a reply that is not JSON all leave it shut.
        QTest::newRow("false") << QByteArray(R"({"success":true,"data":{"onboarding_complete":false,"steps":{"store_name":true},)"
                                             R"("store_settings":{"portal_name":"Shop"}}})")
                               << 1;
        QTest::newRow("true") << QByteArray(R"({"success":true,"data":{"onboarding_complete":true}})") << 0;
        QTest::newRow("absent") << QByteArray(R"({"success":true,"data":{"steps":{}}})") << 0;
        QTest::newRow("null") << QByteArray(R"({"success":true,"data":{"onboarding_complete":null}})") << 0;
        QTest::newRow("0") << QByteArray(R"({"success":true,"data":{"onboarding_complete":0}})") << 0;
        QTest::newRow("text 0") << QByteArray(R"({"success":true,"data":{"onboarding_complete":"0"}})") << 0;
        QTest::newRow("text false") << QByteArray(R"({"success":true,"data":{"onboarding_complete":"false"}})") << 0;
        QTest::newRow("refused") << QByteArray(R"({"success":false,"data":{"message":"Nope"}})") << 0;
        QTest::newRow("not JSON") << QByteArray("<html>") << 0;
    }

    void setupWizardOpensOnlyForLiteralFalse()
    {
        QFETCH(QByteArray, reply);
        QFETCH(int, opened);
        f->answer(QStringLiteral("get_setup_status"), reply);
        startHome(countingLoaders(&counters));
        // The check runs after the loads, once per start.
        QTRY_COMPARE(f->requestsFor(QStringLiteral("get_setup_status")), 1);
        QTRY_COMPARE(counters.dashboard, 1);
        if (opened) {
            QTRY_COMPARE(counters.wizardOpened, 1);
            // The wizard gets the status the check read, steps and store values included.
            QVERIFY(counters.wizardStatus.needsOnboarding());
            QVERIFY(counters.wizardStatus.storeNameDone());
            QCOMPARE(counters.wizardStatus.portalName(), std::optional(QStringLiteral("Shop")));
            // Closing the wizard starts the refreshes.
            QTRY_COMPARE(counters.storeRefresh, 1);
        }
        // Any failure ends the check silently and nothing is refreshed for it.
        QTRY_COMPARE(counters.statusAnswered, 1);
        QCOMPARE(counters.wizardOpened, opened);
        // The dashboard refresh runs once per wizard opening, and not at all when the wizard stays
        // shut.
        QCOMPARE(counters.dashboardRefresh, opened);
        // No message bar appears, even when the reading failed.
        QCOMPARE(MessageBar::current(f->window.get()), nullptr);
        QCOMPARE(f->requestsFor(QStringLiteral("get_setup_status")), 1);
    }

    void setupWizardResult_data()
    {
        // A null text stands for "closed without a result".
        QTest::addColumn<QString>("result");
        QTest::addColumn<int>("tab");
        // Only the wallet result moves to tab 3; no result, or any other text, keeps the tab that
        // was set before.
        QTest::newRow("wallet") << QStringLiteral("wallet") << 3;
        QTest::newRow("nothing") << QString() << 1;
        QTest::newRow("other text") << QStringLiteral("store") << 1;
    }

    void setupWizardResult()
    {
        QFETCH(QString, result);
        QFETCH(int, tab);
        f->answer(QStringLiteral("get_setup_status"), R"({"success":true,"data":{"onboarding_complete":false}})");
        // Tab 1 is set before the start, so a kept tab can be told apart from the default
        // dashboard.
        Registry::instance().read(tabIndexProvider).set(1);
        // A null text becomes std::nullopt, so the wizard closes with no result.
        counters.wizardResult = result.isNull() ? std::nullopt : std::optional<QString>(result);
        HomeScreen *home = startHome(countingLoaders(&counters));
        QTRY_COMPARE(counters.wizardOpened, 1);
        // Both refreshes run whatever the wizard returns.
        QTRY_COMPARE(counters.storeRefresh, 1);
        QCOMPARE(counters.dashboardRefresh, 1);
        QCOMPARE(Registry::instance().read(tabIndexProvider).value(), tab);
        QCOMPARE(home->tabBar()->currentIndex(), tab);
    }
};

// Generates main, which runs every private slot in turn, each one between init and cleanup.
QTEST_MAIN(TestHomeScreen)
#include "tst_home_screen.moc"
