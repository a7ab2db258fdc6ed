// A signed-in start without the backend: the last good dashboard from the
// encrypted cache with the offline bar, the refresh once the backend is back,
// a damaged cache ignored and deleted, and a sign-out that leaves no cache and
// no key behind.
#include "components/circular_progress.h"
#include "components/shimmer_card.h"
#include "components/shimmer_list.h"
#include "providers/auth_provider.h"
#include "providers/dashboard_provider.h"
#include "providers/notifications_provider.h"
#include "providers/offline_provider.h"
#include "providers/store_settings_provider.h"
#include "providers/tickets_provider.h"
#include "providers/wallet_provider.h"
#include "screens/home/home_tabs.h"
#include "screens/home/offline_bar.h"
#include "services/offline_cache.h"
#include "support/end_to_end_fixture.h"

#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <functional>
#include <type_traits>
#include <utility>

using namespace quorvane;
using namespace quorvane::testing;

namespace {

QString cacheFile()
{
    return OfflineCache::fileFor(EndToEndFixture::demoEmail());
}

QString greetingOf(QWidget *home)
{
    auto *greeting = home->findChild<QLabel *>(QStringLiteral("greeting"));
    return greeting ? greeting->text() : QString();
}

// The retry pauses asked for, and the last retry, run when the test says.
struct FakeRetryClock
{
    QList<std::chrono::milliseconds> delays;
    std::function<void()> pending;

    void install()
    {
        OfflineNotifier::setScheduler([this](std::chrono::milliseconds delay, QObject *, std::function<void()> run) {
            delays << delay;
            pending = std::move(run);
        });
    }
    void fire()
    {
        const std::function<void()> run = std::move(pending);
        pending = nullptr;
        if (run)
            run();
    }
};

int tabIndex(const char *label)
{
    for (int i = 0; i < homeTabCount; ++i) {
        if (qstrcmp(homeTabs().at(static_cast<size_t>(i)).label, label) == 0)
            return i;
    }
    return -1;
}

// Nothing on the tab is still waiting for an answer.
bool settled(QWidget *tab)
{
    const auto waiting = [tab](const auto *kind) {
        using Kind = std::remove_cv_t<std::remove_pointer_t<decltype(kind)>>;
        const QList<Kind *> found = tab->findChildren<Kind *>();
        return std::any_of(found.begin(), found.end(), [tab](const QWidget *w) { return w->isVisibleTo(tab); });
    };
    return !waiting(static_cast<CircularProgress *>(nullptr)) && !waiting(static_cast<ShimmerCard *>(nullptr))
           && !waiting(static_cast<ShimmerList *>(nullptr));
}

} // namespace

class TestOfflineEndToEnd : public QObject
{
    Q_OBJECT

private:
    EndToEndFixture m_e2e;
    QTemporaryDir m_seed;
    FakeRetryClock m_clock;

    // A run of the application with the sandbox up: signs in, reaches the
    // fresh dashboard and leaves its cache behind. Hands back the greeting.
    QString firstRun()
    {
        if (!m_e2e.signIn())
            return {};
        QuorvaneApp app(m_e2e.platform());
        HomeScreen *home = EndToEndFixture::startHome(app);
        if (!home)
            return {};
        if (!QTest::qWaitFor([] { return QFile::exists(cacheFile()); }, 20000))
            return {};
        if (!QTest::qWaitFor([home] { return !greetingOf(home).isEmpty(); }, 20000))
            return {};
        // The notifications are kept as they arrive, like the dashboard.
        if (!QTest::qWaitFor(
                [] {
                    const NotificationsState &state = Registry::instance().read(notificationsProvider).state();
                    return state.status == LoadingStatus::loaded && !state.notifications.isEmpty();
                },
                20000))
            return {};
        // The tabs shown offline later keep their answers as well.
        if (!QTest::qWaitFor(
                [] {
                    const OfflineNotifier &offline = Registry::instance().read(offlineProvider);
                    return offline.cached(WalletNotifier::cacheSection) && offline.cached(TicketsNotifier::cacheSection)
                           && offline.cached(StoreSettingsNotifier::cacheSection);
                },
                20000))
            return {};
        const QString greeting = greetingOf(home);
        if (home->offlineBar()->isVisible())
            return {};
        // The key is stored after the first file is written.
        if (!QTest::qWaitFor([this] { return m_e2e.credentials->value(OfflineCache::keyEntry()).has_value(); }, 20000))
            return {};
        app.quit();
        return greeting;
    }

    // What a new start of the application finds: nothing in memory.
    void newProcess()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EndToEndFixture::resetProcessState();
        m_clock = FakeRetryClock{};
        m_clock.install();
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(m_seed.isValid());
        QFile::remove(m_seed.filePath(QStringLiteral("sandbox.json")));
        sandbox::SandboxOptions options;
        options.seedFile = m_seed.filePath(QStringLiteral("sandbox.json"));
        QVERIFY(m_e2e.start(options));
        m_clock.install();
    }
    void cleanup() { m_e2e.stop(); }

    void startsFromTheCacheAndRefreshesWhenTheBackendIsBack()
    {
        const QString greeting = firstRun();
        QVERIFY(!greeting.isEmpty());
        QVERIFY(m_e2e.credentials->value(OfflineCache::keyEntry()));

        newProcess();
        m_e2e.stopServer();
        QuorvaneApp app(m_e2e.platform());
        HomeScreen *home = EndToEndFixture::startHome(app);
        QVERIFY(home);
        // The kept dashboard, marked as cached, without waiting for the network.
        const DashboardState &cached = Registry::instance().read(dashboardProvider).state();
        QCOMPARE(cached.status, LoadingStatus::loaded);
        QVERIFY(cached.cachedAt.isValid());
        QTRY_COMPARE(greetingOf(home), greeting);
        const QString expected = QStringLiteral("Offline — showing data from ")
            + cached.cachedAt.toLocalTime().toString(QStringLiteral("HH:mm"));
        QTRY_COMPARE(home->offlineBar()->text(), expected);
        QVERIFY(home->offlineBar()->isVisible());
        // The failed refresh leaves the kept record on screen, not an error.
        QCOMPARE(Registry::instance().read(dashboardProvider).state().status, LoadingStatus::loaded);
        QVERIFY(!Registry::instance().read(offlineProvider).allowsChanges());

        const QString output = qEnvironmentVariable("QUORVANE_TEST_OUTPUT");
        if (!output.isEmpty())
            app.window()->grab().save(output + QStringLiteral("/offline_bar.png"));
        // The other tabs show their kept answers under the same bar (what is
        // not kept, such as the saved cards, fails as it always has).
        for (const auto &[index, name] : {std::pair{walletTabIndex, "offline_wallet"},
                                          std::pair{supportTabIndex, "offline_support"},
                                          std::pair{tabIndex("Store"), "offline_store"}}) {
            QVERIFY(home->goToTab(index));
            QTRY_VERIFY(home->currentTab() && home->currentTab()->isVisible());
            QTRY_VERIFY(settled(home->currentTab()));
            QVERIFY(home->offlineBar()->isVisible());
            QCoreApplication::processEvents();
            if (!output.isEmpty())
                app.window()->grab().save(output + u'/' + QString::fromLatin1(name) + QStringLiteral(".png"));
        }
        QVERIFY(Registry::instance().read(walletProvider).state().cachedAt.isValid());
        QVERIFY(Registry::instance().read(ticketsProvider).state().cachedAt.isValid());
        QVERIFY(Registry::instance().read(storeSettingsProvider).state().cachedAt.isValid());
        QVERIFY(home->goToTab(0));

        // The notifications were kept too. Dismissing them offline sends
        // nothing and keeps nothing to send later.
        const QList<AppNotification> notifications =
            Registry::instance().read(notificationsProvider).state().notifications;
        QVERIFY(!notifications.isEmpty());
        QVERIFY(Registry::instance().read(notificationsProvider).state().cachedAt.isValid());
        testing::await(Registry::instance().read(notificationsProvider).dismissAll());
        testing::await(Registry::instance().read(notificationsProvider).dismiss(notifications.first().id()));
        QCOMPARE(Registry::instance().read(notificationsProvider).state().notifications, notifications);

        // Still out of reach: the pause doubles.
        QCOMPARE(m_clock.delays, (QList<std::chrono::milliseconds>{std::chrono::seconds(5)}));
        m_clock.fire();
        QCOMPARE(m_clock.delays, (QList<std::chrono::milliseconds>{std::chrono::seconds(5), std::chrono::seconds(10)}));

        // The backend is back: the next retry refreshes everything and the bar goes.
        QVERIFY(m_e2e.restartServer());
        m_clock.fire();
        QTRY_VERIFY_WITH_TIMEOUT(!home->offlineBar()->isVisible(), 20000);
        QTRY_VERIFY(!Registry::instance().read(dashboardProvider).state().cachedAt.isValid());
        QCOMPARE(Registry::instance().read(dashboardProvider).state().status, LoadingStatus::loaded);
        QVERIFY(Registry::instance().read(offlineProvider).allowsChanges());
        QCOMPARE(greetingOf(home), greeting);
        // The backend still has every notification: nothing went out once it was back.
        QTRY_VERIFY(!Registry::instance().read(notificationsProvider).state().cachedAt.isValid());
        QCOMPARE(Registry::instance().read(notificationsProvider).state().notifications.size(), notifications.size());
    }

    void aDamagedCacheIsIgnoredAndDeleted()
    {
        QVERIFY(!firstRun().isEmpty());
        QFile file(cacheFile());
        QVERIFY(file.open(QIODevice::ReadWrite));
        QByteArray bytes = file.readAll();
        bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 0x01);
        QVERIFY(file.seek(0));
        QCOMPARE(file.write(bytes), bytes.size());
        file.close();

        newProcess();
        m_e2e.stopServer();
        QuorvaneApp app(m_e2e.platform());
        HomeScreen *home = EndToEndFixture::startHome(app);
        QVERIFY(home);
        QVERIFY(!QFile::exists(cacheFile()));
        QVERIFY(!Registry::instance().read(dashboardProvider).state().cachedAt.isValid());
        // Nothing kept to show: the dashboard fails as it always has.
        QTRY_COMPARE(Registry::instance().read(dashboardProvider).state().status, LoadingStatus::error);
        QVERIFY(greetingOf(home).isEmpty());
    }

    void signingOutLeavesNoCacheAndNoKey()
    {
        HomeScreen *home = m_e2e.launchSignedIn();
        QVERIFY(home);
        QTRY_VERIFY(QFile::exists(cacheFile()));
        QTRY_VERIFY(m_e2e.credentials->value(OfflineCache::keyEntry()));
        testing::await(Registry::instance().read(authProvider).logout());
        QVERIFY(!QFile::exists(cacheFile()));
        QCOMPARE(m_e2e.credentials->value(OfflineCache::keyEntry()), std::nullopt);
        QCOMPARE(m_e2e.credentials->value(SessionStorage::tokenKey()), std::nullopt);
    }
};

QTEST_MAIN(TestOfflineEndToEnd)
#include "tst_offline_end_to_end.moc"
