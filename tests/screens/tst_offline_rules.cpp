// The offline rules on their own: what the bar says, a change control held
// while the backend is out of reach (and given back after), the retry's
// growing pause on a fake clock, and when the cache and its key are written.
#include "components/offline_guard.h"
#include "fakes/fake_credential_store.h"
#include "fakes/fake_preferences_store.h"
#include "fakes/process_lifetime.h"
#include "providers/account_notifier.h"
#include "providers/clients_provider.h"
#include "providers/dashboard_provider.h"
#include "providers/notifications_provider.h"
#include "providers/offline_provider.h"
#include "providers/products_provider.h"
#include "providers/store_settings_provider.h"
#include "providers/tickets_provider.h"
#include "providers/version_gate_provider.h"
#include "providers/wallet_provider.h"
#include "screens/account/auto_topup_sheet.h"
#include "screens/home/offline_bar.h"
#include "screens/store/design_settings_card.h"
#include "screens/store/domain_settings_card.h"
#include "services/backend_reachability.h"
#include "services/offline_cache.h"
#include "services/session_storage.h"
#include "support/test_helpers.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <nlohmann/json.hpp>

using namespace quorvane;
using namespace quorvane::testing;
using std::chrono::milliseconds;
using std::chrono::seconds;

// Runs each offline rule in isolation against fake stores, a fake scheduler and a backend harness;
// QtTest calls init before and cleanup after every private slot, so each slot starts from a reset
// registry, reset reachability and an empty cache directory.
class TestOfflineRules : public QObject
{
    Q_OBJECT

private:
    // Temporary directory that XDG_CACHE_HOME points at for the whole run; QTemporaryDir removes
    // it when the test object is destroyed.
    QTemporaryDir m_cacheHome;
    // Replaced in init for every slot; the object lives for the process, so this pointer never
    // dangles even after its slot ends.
    FakeCredentialStore *m_store = nullptr;
    // Also replaced per slot; it carries the signed-in email that names the cache file.
    FakePreferencesStore *m_prefs = nullptr;
    // Every delay handed to the fake scheduler, in call order; the retry slot compares the whole
    // list.
    QList<milliseconds> m_delays;
    // Holds only the most recently scheduled callback; scheduling again before fire replaces the
    // older one, which is then never run.
    std::function<void()> m_pending;

    // Plays the pending callback as if its timer had elapsed; with nothing pending it does
    // nothing.
    void fire()
    {
        // Moving out and clearing before running matters: a retry that schedules the next one
        // stores it in m_pending during run(), and clearing afterwards would drop it. A moved-from
        // std::function is not guaranteed empty, hence the explicit reset.
        const std::function<void()> run = std::move(m_pending);
        m_pending = nullptr;
        if (run)
            run();
    }

private Q_SLOTS:
    // Runs once before any slot, so every cache path resolved later sees the redirected
    // environment variable.
    void initTestCase()
    {
        QVERIFY(m_cacheHome.isValid());
        // Sets the variable process-wide; the temporary path is converted to UTF-8 bytes as
        // qputenv expects.
        qputenv("XDG_CACHE_HOME", m_cacheHome.path().toUtf8());
    }

    // Per-slot setup; order matters, because the platform must be installed on the freshly reset
    // registry before any provider is read.
    void init()
    {
        // Drops every provider built by the previous slot, so reading offlineProvider later builds
        // a new notifier.
        Registry::reset();
        BackendReachability::reset();
        // Fresh stores for each case; the earlier ones stay, as late keyring answers may still reach them.
        m_store = &forProcessLifetime<FakeCredentialStore>();
        m_prefs = &forProcessLifetime<FakePreferencesStore>();
        // Stores the signed-in email; the slots pass the same address to OfflineCache::fileFor, so
        // the file they look for is the one this session writes.
        m_prefs->setValue(SessionStorage::emailKey(), QStringLiteral("ann@example.com"));
        // Wires the fresh fakes into the registry as its credential and preference services.
        PlatformServices platform;
        platform.credentials = m_store;
        platform.preferences = m_prefs;
        Registry::instance().setPlatform(platform);
        // Deletes any cache file left by an earlier slot, so an existence check only sees what the
        // current slot wrote.
        QDir(OfflineCache::directory()).removeRecursively();
        m_delays.clear();
        m_pending = nullptr;
        // Replaces the real timer with one that only records the delay and keeps the callback;
        // time advances only when a slot calls fire. The lambda captures this, so cleanup must
        // clear it.
        OfflineNotifier::setScheduler([this](milliseconds delay, QObject *, std::function<void()> run) {
            m_delays << delay;
            m_pending = std::move(run);
        });
    }

    // Undoes init in reverse: the scheduler that refers to this object goes first, then the shared
    // singletons are reset for the next slot.
    void cleanup()
    {
        OfflineNotifier::setScheduler({});
        BackendReachability::reset();
        Registry::reset();
    }

    // Each row gives the cached time as ISO text (empty for none), the two flags, and the exact
    // bar text expected.
    void barText_data()
    {
        QTest::addColumn<QString>("shownFrom");
        QTest::addColumn<bool>("updating");
        QTest::addColumn<bool>("offline");
        QTest::addColumn<QString>("text");
        // Nothing cached, not updating, online: the text is empty and the bar is hidden.
        QTest::newRow("fresh") << "" << false << false << "";
        // A cached answer plus a refresh in flight shows only the updating note, without a time.
        QTest::newRow("first refresh over cached data") << "2026-12-17T14:32:59Z" << true << false << "Updating…";
        // The time is cut to hours and minutes: a stamp at 14:32:59 shows as 14:32, not rounded to
        // 14:33.
        QTest::newRow("offline with cached data")
            << "2026-12-17T14:32:59Z" << false << true << "Offline — showing data from 14:32";
        // Offline with nothing cached shows the bare word, because there is no time to name.
        QTest::newRow("offline before any answer") << "" << false << true << "Offline";
    }

    // Checks the same state twice: through the static text builder and through a real bar widget,
    // so both paths must agree.
    void barText()
    {
        QFETCH(QString, shownFrom);
        QFETCH(bool, updating);
        QFETCH(bool, offline);
        QFETCH(QString, text);
        OfflineState state;
        // An empty string parses to an invalid QDateTime, which stands for "nothing cached" in the
        // state.
        state.shownFrom = QDateTime::fromString(shownFrom, Qt::ISODate);
        state.updating = updating;
        state.offline = offline;
        QCOMPARE(OfflineBar::textFor(state), text);
        OfflineBar bar;
        bar.display(state);
        QCOMPARE(bar.text(), text);
        // The bar must be visible exactly when it has text, so the fresh row also checks that it
        // hides itself.
        QCOMPARE(!bar.isHidden(), !text.isEmpty());
    }

    // Walks one guarded button through offline and back, then a second one whose screen decides
    // its enabled state while it is held.
    void aChangeControlIsHeldWhileOffline()
    {
        QWidget window;
        auto *button = new QPushButton(QStringLiteral("Top Up"), &window);
        button->setToolTip(QStringLiteral("Adds money"));
        // The guard is installed before the window is shown, so the first reachability report
        // already applies to a visible control.
        OfflineGuard::guard(button);
        window.show();
        QSignalSpy clicks(button, &QPushButton::clicked);
        QVERIFY(button->isEnabled());

        BackendReachability::instance().report(false);
        QVERIFY(!button->isEnabled());
        // While held, the tooltip gains an offline note; after reconnection the original "Adds
        // money" text must come back exactly.
        QVERIFY(button->toolTip().contains(QStringLiteral("Not available offline")));
        // Screen readers receive the same reason text that the notifier hands back from refused
        // changes.
        QCOMPARE(button->accessibleDescription(), OfflineNotifier::offlineReason());
        // The screen's own redraw cannot give it back, and nothing reaches it.
        button->setEnabled(true);
        // The guard keeps the control disabled even right after setEnabled(true), so a redraw
        // cannot release it early.
        QVERIFY(!button->isEnabled());
        // Neither a mouse click nor Space on the focused button may emit clicked while it is held.
        QTest::mouseClick(button, Qt::LeftButton);
        button->setFocus();
        QTest::keyClick(button, Qt::Key_Space);
        QCOMPARE(clicks.count(), 0);

        BackendReachability::instance().report(true);
        // Without a callback, reconnection simply re-enables the control and restores its tooltip.
        QVERIFY(button->isEnabled());
        QCOMPARE(button->toolTip(), QStringLiteral("Adds money"));
        QTest::mouseClick(button, Qt::LeftButton);
        // Exactly one click after reconnection shows that nothing was queued from the refused
        // attempts.
        QCOMPARE(clicks.count(), 1);

        // A screen that decides while the control is held redraws it on the way back.
        bool screenWants = true;
        auto *send = new QPushButton(QStringLiteral("Send"), &window);
        // The callback recomputes the screen's own wish when reachability returns, instead of the
        // guard forcing the control on.
        OfflineGuard::guard(send, [send, &screenWants] { send->setEnabled(screenWants); });
        BackendReachability::instance().report(false);
        QVERIFY(!send->isEnabled());
        // The screen changes its mind while the control is held; its own setEnabled(false) must
        // survive reconnection.
        screenWants = false;
        send->setEnabled(false);
        BackendReachability::instance().report(true);
        QVERIFY(!send->isEnabled());
        // Reconnection re-runs each guard separately: the first button comes back enabled while
        // Send stays off.
        QVERIFY(button->isEnabled());
        BackendReachability::instance().report(false);
        // The reverse case: the screen wants the control again while offline, so the callback
        // enables it on the way back.
        screenWants = true;
        BackendReachability::instance().report(true);
        QVERIFY(send->isEnabled());
    }

    // The domain and colour saves and the auto top-up sheet's Save are held with
    // the reason while offline, and Enter in their fields saves nothing.
    void theStoreAndAutoTopupControlsAreHeld()
    {
        QWidget window;
        // Sheet, domain card and design card are parented to one window so they are shown and
        // destroyed together.
        auto *sheet = new AutoTopupSheet(AutoTopupSetting{true, 5000, 10000}, &window);
        auto *domain = new DomainSettingsCard(&window);
        auto *design = new DesignSettingsCard(&window);
        window.show();
        QSignalSpy saved(sheet, &AutoTopupSheet::saved);
        // Controls are found by object name; a renamed child yields null and is caught by the
        // QVERIFY in the loop below.
        QList<QWidget *> held{sheet->findChild<QWidget *>(QStringLiteral("autoTopupSave")),
                              domain->findChild<QWidget *>(QStringLiteral("saveSubdomain")),
                              domain->findChild<QWidget *>(QStringLiteral("saveCustomDomain"))};
        // Every button in the design card counts as a colour swatch, and at least one must exist.
        const QList<QAbstractButton *> swatches = design->findChildren<QAbstractButton *>();
        QVERIFY(!swatches.isEmpty());
        for (QAbstractButton *swatch : swatches)
            held << swatch;
        // All held controls must start enabled, so the later disabled state can only come from the
        // offline report.
        for (QWidget *control : std::as_const(held)) {
            QVERIFY(control);
            // QVERIFY2 prints the object name, so a failure names the control that broke the rule.
            QVERIFY2(control->isEnabled(), qPrintable(control->objectName()));
        }

        BackendReachability::instance().report(false);
        for (QWidget *control : std::as_const(held)) {
            QVERIFY2(!control->isEnabled(), qPrintable(control->objectName()));
            // Every held control carries the same accessible reason as the guarded button in the
            // previous slot.
            QCOMPARE(control->accessibleDescription(), OfflineNotifier::offlineReason());
        }
        // The line edit sits inside the amountField widget, so it is found in two lookups.
        auto *amount = sheet->findChild<QWidget *>(QStringLiteral("amountField"))->findChild<QLineEdit *>();
        QVERIFY(amount);
        amount->setFocus();
        // Return in a held sheet's field must not emit saved, even though the sheet handles Enter
        // as Save.
        QTest::keyClick(amount, Qt::Key_Return);
        QCOMPARE(saved.count(), 0);

        BackendReachability::instance().report(true);
        for (QWidget *control : std::as_const(held))
            QVERIFY2(control->isEnabled(), qPrintable(control->objectName()));
        // Once reconnected, the same key press saves exactly once.
        QTest::keyClick(amount, Qt::Key_Return);
        QCOMPARE(saved.count(), 1);
    }

    // Drives the retry loop on the fake scheduler and checks the delay sequence and its reset.
    void retriesBackOffUpToTwoMinutes()
    {
        OfflineNotifier &offline = Registry::instance().read(offlineProvider);
        int retries = 0;
        // The retry hook only counts calls, so each fire is seen as exactly one retry.
        offline.setRetry([&retries] { ++retries; });
        // Going offline schedules the first retry right away, which puts 5 s into m_delays.
        BackendReachability::instance().report(false);
        QVERIFY(offline.state().offline);
        // Each fire runs one retry, which schedules the next; seven fires therefore record eight
        // delays.
        for (int i = 0; i < 7; ++i)
            fire();
        QCOMPARE(retries, 7);
        // The pause doubles from 5 s (5, 10, 20, 40, 80); the next doubling, 160 s, is capped at
        // 120 s, and every later pause stays at 120 s.
        QCOMPARE(m_delays, (QList<milliseconds>{seconds(5), seconds(10), seconds(20), seconds(40), seconds(80),
                                               seconds(120), seconds(120), seconds(120)}));

        // Back: the pending retry does nothing, and the next outage starts at 5 s again.
        BackendReachability::instance().report(true);
        QVERIFY(!offline.state().offline);
        // The eighth scheduled callback is still pending; running it after reconnection must not
        // call the retry hook.
        fire();
        QCOMPARE(retries, 7);
        m_delays.clear();
        // A new outage schedules again from the start, so exactly one 5 s delay is recorded.
        BackendReachability::instance().report(false);
        QCOMPARE(m_delays, QList<milliseconds>{seconds(5)});
    }

    // Checks that nothing reaches disk or keyring before the cache is opened, and that the written
    // key opens the file on a new start.
    void keepsOnlyOnceSignedIn()
    {
        const QString file = OfflineCache::fileFor(QStringLiteral("ann@example.com"));
        OfflineNotifier &offline = Registry::instance().read(offlineProvider);
        // A keep before open writes neither the cache file nor a key entry in the credential
        // store.
        offline.keep("dashboard", nlohmann::json::object());
        QVERIFY(!QFile::exists(file));
        QCOMPARE(m_store->value(OfflineCache::keyEntry()), std::nullopt);

        // Opening without a key is the signed-in start with nothing kept yet; after it, a keep
        // writes the file.
        offline.open(std::nullopt);
        offline.keep("dashboard", nlohmann::json{{"balance", "1.00"}});
        QVERIFY(QFile::exists(file));
        // The key entry appears later than the file, so QTRY_VERIFY lets the event loop run until
        // it arrives.
        QTRY_VERIFY(m_store->value(OfflineCache::keyEntry()));
        // The key kept opens the file on the next start.
        Registry::instance().invalidate(offlineProvider);
        OfflineNotifier &next = Registry::instance().read(offlineProvider);
        // Opening with the stored key must decrypt the same file and give back the kept balance
        // "1.00".
        next.open(m_store->value(OfflineCache::keyEntry()));
        QVERIFY(next.cached("dashboard"));
        QCOMPARE(next.cached("dashboard")->at("balance").get<std::string>(), std::string("1.00"));
    }

    // Checks that a required update reported before a keep comes back when a later start opens the
    // cache.
    void aCachedStartKeepsTheRequiredUpdate()
    {
        OfflineNotifier &offline = Registry::instance().read(offlineProvider);
        offline.open(std::nullopt);
        // The gate is told a minimum version before the keep, so it is part of what gets written.
        Registry::instance().read(versionGateProvider).report(QStringLiteral("9.9.9"));
        offline.keep("dashboard", nlohmann::json::object());
        QTRY_VERIFY(m_store->value(OfflineCache::keyEntry()));
        // Read only after QTRY_VERIFY has seen the entry, so the key is present.
        const std::optional<QString> key = m_store->value(OfflineCache::keyEntry());

        // A new start: the gate is closed again before anything is shown.
        Registry::reset();
        PlatformServices platform;
        platform.credentials = m_store;
        platform.preferences = m_prefs;
        Registry::instance().setPlatform(platform);
        // Before the cache is opened the gate has no required version, so nothing from the last
        // run leaks in.
        QCOMPARE(Registry::instance().read(versionGateProvider).state().minRequiredVersion, QString());
        Registry::instance().read(offlineProvider).open(key);
        // Opening with the key restores the gate's required version before anything else is read.
        QCOMPARE(Registry::instance().read(versionGateProvider).state().minRequiredVersion, QStringLiteral("9.9.9"));
    }

    void notificationsStartFromTheCacheAndSendNothingOffline()
    {
        // The harness lives for the process; signIn gives it a session so h.api() can send
        // requests to its fake server.
        BackendHarness &h = forProcessLifetime<BackendHarness>();
        h.signIn();
        // The titles include markup and one timestamp has milliseconds; both must survive the kept
        // form unchanged.
        const QList<AppNotification> list{
            AppNotification(7, NotificationType::lowBalance, QStringLiteral("Low <b>balance</b>"),
                            QStringLiteral("Top up soon"),
                            QDateTime::fromString(QStringLiteral("2026-12-17T09:15:30.250Z"), Qt::ISODateWithMs), false),
            AppNotification(8, NotificationType::storefrontSale, QStringLiteral("Sale"), QString(),
                            QDateTime::fromString(QStringLiteral("2026-12-16T22:00:00Z"), Qt::ISODate), true)};
        OfflineNotifier &offline = Registry::instance().read(offlineProvider);
        offline.open(std::nullopt);
        nlohmann::json kept = nlohmann::json::array();
        for (const AppNotification &notification : list)
            kept.push_back(notification.toJson());
        // Stored under the "notifications" section, which the provider reads back when it is built
        // again.
        offline.keep("notifications", kept);
        QTRY_VERIFY(m_store->value(OfflineCache::keyEntry()));

        // Rebuilding the provider makes it start from the kept list: loaded, with a valid
        // cachedAt, and the same two entries.
        Registry::instance().invalidate(notificationsProvider);
        const NotificationsState &cached = Registry::instance().read(notificationsProvider).state();
        QCOMPARE(cached.status, LoadingStatus::loaded);
        QVERIFY(cached.cachedAt.isValid());
        QCOMPARE(cached.notifications, list);

        // Offline: neither a dismissal nor "Clear All" goes out, and the list stays.
        h.server.clearRequests();
        // A holder constructed from the cached list and time, separate from the registry's
        // provider.
        NotificationsNotifier holder(h.api(), list, cached.cachedAt);
        BackendReachability::instance().report(false);
        await(holder.dismiss(7));
        await(holder.dismissAll());
        // Neither dismissal reaches the server while offline.
        QCOMPARE(h.server.requestCount(), 0);
        // The list is unchanged, so no optimistic removal stays behind after a refused dismissal.
        QCOMPARE(holder.state().notifications, list);
        // Once the backend answers again a dismissal is sent as always.
        BackendReachability::instance().report(true);
        // One success envelope queued for the one dismissal expected.
        h.server.enqueueJson(R"({"success":true,"data":{}})");
        await(holder.dismiss(7));
        QCOMPARE(h.server.requestCount(), 1);
        // Dismissing id 7 removes the first entry, leaving only the id 8 entry.
        QCOMPARE(holder.state().notifications, list.mid(1));
    }

    // Checks that after each refresh the kept section equals the holder's current list, including
    // repeats and changes of read state.
    void theKeptNotificationsFollowEveryChangedAnswer()
    {
        BackendHarness &h = forProcessLifetime<BackendHarness>();
        h.signIn();
        OfflineNotifier &offline = Registry::instance().read(offlineProvider);
        offline.open(std::nullopt);
        // The holder is made only from the API, so it starts with nothing cached.
        NotificationsNotifier holder(h.api());
        // The same answer twice, one entry read, another list, and the first again.
        const QList<QByteArray> answers{R"([{"id":1,"type":"sale","title":"A","is_read":false,"created_at":"2026-12-17 10:00:00"}])",
                                        R"([{"id":1,"type":"sale","title":"A","is_read":false,"created_at":"2026-12-17 10:00:00"}])",
                                        R"([{"id":1,"type":"sale","title":"A","is_read":true,"created_at":"2026-12-17 10:00:00"}])",
                                        R"([{"id":2,"type":"renewal","title":"B","is_read":true,"created_at":"2026-12-17 10:00:00"}])",
                                        R"([{"id":1,"type":"sale","title":"A","is_read":false,"created_at":"2026-12-17 10:00:00"}])"};
        for (const QByteArray &list : answers) {
            // Wraps each list in the success envelope the holder expects.
            h.server.enqueueJson(R"({"success":true,"data":{"notifications":)" + list + "}}");
            await(holder.refresh());
            QCOMPARE(holder.state().status, LoadingStatus::loaded);
            nlohmann::json expected = nlohmann::json::array();
            for (const AppNotification &notification : holder.state().notifications)
                expected.push_back(notification.toJson());
            const nlohmann::json *kept = offline.cached(NotificationsNotifier::cacheSection);
            QVERIFY(kept);
            // Compared as dumped strings; nlohmann's default object sorts its keys, so the dump is
            // a stable form of the value.
            QCOMPARE(QString::fromStdString(kept->dump()), QString::fromStdString(expected.dump()));
        }
    }

    // Two rows: a success that must replace the cached record, and a refusal that must leave it.
    void aFreshDashboardReplacesTheCachedOneWithoutASpinner_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("fresh");
        QTest::newRow("answer") << QByteArray(R"({"success":true,"data":{"name":"Ann","balance":"20.00"}})") << true;
        QTest::newRow("refusal") << QByteArray(R"({"success":false,"data":{"message":"Busy"}})") << false;
    }

    // Checks that a load over a cached dashboard never publishes a loading or error state, whether
    // the answer succeeds or is refused.
    void aFreshDashboardReplacesTheCachedOneWithoutASpinner()
    {
        QFETCH(QByteArray, answer);
        QFETCH(bool, fresh);
        BackendHarness &h = forProcessLifetime<BackendHarness>();
        h.signIn();
        const DashboardData kept(QStringLiteral("Ann"), 1250, 3, 4, 5, 600,
                                 {ActivityEvent(QStringLiteral("topup"), QStringLiteral("Card top-up"),
                                                QDateTime::fromString(QStringLiteral("2026-12-17T08:00:00Z"), Qt::ISODate),
                                                -250)});
        // The kept form reads back as the record it was made from.
        QCOMPARE(DashboardData::fromCacheJson(kept.toCacheJson()), std::optional<DashboardData>(kept));
        // One hour in the past, so the refusal row can tell the original cache time from a new
        // one.
        const QDateTime at = QDateTime::currentDateTimeUtc().addSecs(-3600);
        // The holder starts already holding the kept record and its time.
        DashboardNotifier holder(h.api(), kept, at);
        QCOMPARE(holder.state().data, std::optional<DashboardData>(kept));
        QList<DashboardState> published;
        // Captures a copy of the state each time it changes, so statuses that pass by quickly are
        // still checked.
        connect(&holder, &StateHolder::changed, this, [&] { published << holder.state(); });
        h.server.enqueueJson(answer);
        await(holder.load());
        // Every published state is loaded, so the screen shows neither a spinner nor an error
        // panel.
        for (const DashboardState &state : std::as_const(published))
            QCOMPARE(state.status, LoadingStatus::loaded);
        if (fresh) {
            // A fresh answer clears cachedAt, which hides the bar's age note.
            QVERIFY(!holder.state().cachedAt.isValid());
            // The answer's balance "20.00" becomes 2000 cents.
            QCOMPARE(holder.state().data->balanceCents(), qint64(2000));
        } else {
            // The kept record stays; the bar, not an error panel, says how old it is.
            QCOMPARE(holder.state().cachedAt, at);
            QCOMPARE(holder.state().data, std::optional<DashboardData>(kept));
        }
    }

    // Checks that a search result is never kept and a plain load is, so a restart shows the
    // unfiltered list.
    void clientsKeepOnlyTheUnfilteredList()
    {
        BackendHarness &h = forProcessLifetime<BackendHarness>();
        h.signIn();
        OfflineNotifier &offline = Registry::instance().read(offlineProvider);
        offline.open(std::nullopt);
        const Client ann(5, QStringLiteral("Ann Müller"), QStringLiteral("ann@example.com"), 2,
                         QDateTime::fromString(QStringLiteral("2024-03-05T10:20:00Z"), Qt::ISODate));
        // The client record must survive its own JSON round trip before the kept form is compared.
        QCOMPARE(Client::fromJson(ann.toJson()), ann);
        const QByteArray answer = R"({"success":true,"data":{"clients":[{"id":5,"name":"Ann Müller",)"
                                  R"("email":"ann@example.com","active_services_count":2,"created_at":"2024-03-05T10:20:00Z"}]}})";
        ClientsNotifier holder(h.api());
        // A search is what the user typed: it is not kept.
        h.server.enqueueJson(answer);
        // A search answer fills the state with one client but writes no "clients" section.
        await(holder.search(QStringLiteral("ann")));
        QCOMPARE(holder.state().clients.size(), 1);
        QVERIFY(!offline.cached("clients"));
        h.server.enqueueJson(answer);
        // The same answer through load writes the section.
        await(holder.load());
        QVERIFY(offline.cached("clients"));

        // The rebuilt provider starts from the kept list: loaded, with a valid cachedAt, one
        // client and an empty search query.
        Registry::instance().invalidate(clientsProvider);
        const ClientsState &cached = Registry::instance().read(clientsProvider).state();
        QCOMPARE(cached.status, LoadingStatus::loaded);
        QVERIFY(cached.cachedAt.isValid());
        QCOMPARE(cached.clients, QList<Client>{ann});
        QCOMPARE(cached.searchQuery, QString());
    }

    // Each holder's kept answer reads back as the value it was made from,
    // including what a plain answer round trip would bend (a refund, a top-up
    // of nothing, cents, a device count sent as text, a custom domain beside a
    // store address).
    void keptFormsReadBackUnchanged()
    {
        // Has milliseconds, so every kept form below must keep sub-second precision.
        const QDateTime at = QDateTime::fromString(QStringLiteral("2026-12-17T09:15:30.250Z"), Qt::ISODateWithMs);
        // Three tickets: a subject with markup and a later update time, an empty subject, and a
        // plain open one.
        for (const Ticket &ticket : {Ticket(3, QStringLiteral("Réglage <b>DNS</b>"), TicketStatus::adminReply, at,
                                            at.addSecs(60)),
                                     Ticket(4, QString(), TicketStatus::closed, at, at),
                                     Ticket(5, QStringLiteral("Open"), TicketStatus::open, at, at)})
            QCOMPARE(Ticket::fromJson(ticket.toJson()), ticket);

        // A negative profit, a refund flag, a zero amount and a set threshold must all round-trip.
        WalletData wallet;
        wallet.mainBalanceCents = 125040;
        wallet.profitBalanceCents = -5;
        wallet.autoTopupEnabled = true;
        wallet.autoTopupThresholdCents = 2501;
        wallet.transactions = {Transaction(QStringLiteral("Card top-up"), 2500, TransactionType::topup, 125040, at),
                               Transaction(QStringLiteral("Hosting"), -999, TransactionType::purchase, 122540, at),
                               Transaction(QStringLiteral("Refund"), 999, TransactionType::topup, 123539, at, true),
                               Transaction(QStringLiteral("Adjustment"), 0, TransactionType::topup, 123539, at)};
        QCOMPARE(WalletData::fromCacheJson(wallet.toCacheJson()), std::optional<WalletData>(wallet));
        // An absent threshold must also round-trip as absent rather than as zero.
        wallet.autoTopupThresholdCents.reset();
        QCOMPARE(WalletData::fromCacheJson(wallet.toCacheJson()), std::optional<WalletData>(wallet));

        StoreSettings::Fields fields;
        fields.storefrontActive = true;
        fields.profitMargin = 35;
        fields.currency = QStringLiteral("EUR");
        fields.storeName = QStringLiteral("Ann's <i>shop</i>");
        fields.customDomain = QStringLiteral("shop.example.org");
        fields.storefrontUrl = QStringLiteral("https://other.example.net/store");
        fields.primaryColor = QStringLiteral("#ff0000");
        // The second argument is kept alongside the fields and must come back too.
        const StoreSettings settings(fields, QStringLiteral("stores.example.com"));
        QCOMPARE(StoreSettings::fromCacheJson(settings.toCacheJson()), std::optional<StoreSettings>(settings));
        // A JSON array and a wrongly typed store_name both read back as nullopt instead of a
        // partial record.
        QCOMPARE(StoreSettings::fromCacheJson(nlohmann::json::array()), std::nullopt);
        QCOMPARE(StoreSettings::fromCacheJson(nlohmann::json{{"store_name", 5}}), std::nullopt);

        // A full account, a sparse one whose device count is sent as the text "1", and an empty
        // object.
        for (const char *answer :
             {R"({"user":{"name":"Ann","email":"ann@example.com"},"security":{"two_factor_enabled":true,"active_devices":3},)"
              R"("notifications":{"push_enabled":false},"auto_topup":{"enabled":true,"minimum_balance":50,"topup_amount":100.25}})",
              R"({"security":{"active_devices":"1"},"auto_topup":{"enabled":false}})",
              R"({})"}) {
            // Each answer is parsed once, then its own JSON form must read back equal.
            const Account account = Account::fromJson(nlohmann::json::parse(answer));
            QCOMPARE(Account::fromJson(account.toJson()), account);
        }
    }

    // Loads tickets, wallet and store settings online, rebuilds each provider from the cache, then
    // checks that loads over kept answers keep them.
    void ticketsWalletStoreAndAccountStartFromTheCache()
    {
        BackendHarness &h = forProcessLifetime<BackendHarness>();
        h.signIn();
        OfflineNotifier &offline = Registry::instance().read(offlineProvider);
        offline.open(std::nullopt);
        // One refusal envelope reused for each load that must fail.
        const QByteArray refusal = R"({"success":false,"data":{"message":"Busy"}})";

        TicketsNotifier tickets(h.api());
        h.server.enqueueJson(R"({"success":true,"data":{"tickets":[{"id":3,"subject":"DNS","status":"admin_reply",)"
                             R"("created_at":"2026-12-16T10:00:00Z","updated_at":"2026-12-17T10:00:00Z"}]}})");
        // Each load consumes the answer queued just before it, so queue and await must alternate.
        await(tickets.load());
        WalletNotifier wallet(h.api());
        h.server.enqueueJson(R"({"success":true,"data":{"balance":"12.50","profit":1.5,"auto_topup":{"enabled":false,)"
                             R"("threshold":20},"transactions":[{"type":"purchase","description":"Hosting","amount":-9.99,)"
                             R"("balance_after":12.5,"created_at":"2026-12-16T08:00:00Z"}]}})");
        await(wallet.load());
        StoreSettingsNotifier store(h.api());
        h.server.enqueueJson(R"({"success":true,"data":{"store_settings":{"store_name":"Ann Shop","subdomain":"ann",)"
                             R"("profit_margin":30,"storefront_active":true}}})");
        await(store.load());
        QCOMPARE(tickets.state().status, LoadingStatus::loaded);
        QCOMPARE(wallet.state().status, LoadingStatus::loaded);
        QCOMPARE(store.state().status, LoadingStatus::loaded);
        // All three sections are written by successful loads.
        QVERIFY(offline.cached("tickets") && offline.cached("wallet") && offline.cached("storeSettings"));

        // A new start: each holder publishes the kept answer at once, marked with its time.
        Registry::instance().invalidate(ticketsProvider);
        Registry::instance().invalidate(walletProvider);
        Registry::instance().invalidate(storeSettingsProvider);
        const TicketsState &keptTickets = Registry::instance().read(ticketsProvider).state();
        QCOMPARE(keptTickets.status, LoadingStatus::loaded);
        QVERIFY(keptTickets.cachedAt.isValid());
        QCOMPARE(keptTickets.tickets, tickets.state().tickets);
        // The kept ticket has status admin_reply, so it counts as one admin reply.
        QCOMPARE(keptTickets.adminReplyCount(), 1);
        const WalletState &keptWallet = Registry::instance().read(walletProvider).state();
        QCOMPARE(keptWallet.status, LoadingStatus::loaded);
        QVERIFY(keptWallet.cachedAt.isValid());
        // Converted from the answer: balance "12.50" gives 1250 cents, profit 1.5 gives 150,
        // threshold 20 gives 2000.
        QCOMPARE(keptWallet.mainBalanceCents, qint64(1250));
        QCOMPARE(keptWallet.profitBalanceCents, qint64(150));
        QCOMPARE(keptWallet.autoTopupThresholdCents, qint64(2000));
        QCOMPARE(keptWallet.transactions, wallet.state().transactions);
        // The derived balance history must match too, not only the raw transactions.
        QCOMPARE(keptWallet.balanceHistory, wallet.state().balanceHistory);
        const StoreSettingsState &keptStore = Registry::instance().read(storeSettingsProvider).state();
        QCOMPARE(keptStore.status, LoadingStatus::loaded);
        QVERIFY(keptStore.cachedAt.isValid());
        QCOMPARE(keptStore.settings, store.state().settings);

        // Loading and a failure keep the kept answers (no spinner, no error panel); a fresh answer replaces them.
        TicketsNotifier cachedTickets(h.api(), keptTickets.tickets, keptTickets.cachedAt);
        // Only the main balance is set; the later checks look at that and cachedAt.
        WalletData keptData;
        keptData.mainBalanceCents = 1250;
        WalletNotifier cachedWallet(h.api(), nullptr, keptData, keptWallet.cachedAt);
        StoreSettingsNotifier cachedStore(h.api(), keptStore.settings, keptStore.cachedAt);
        QList<LoadingStatus> seen;
        // All three holders feed one list, and each change records all three statuses at once.
        for (StateHolder *holder : std::initializer_list<StateHolder *>{&cachedTickets, &cachedWallet, &cachedStore})
            connect(holder, &StateHolder::changed, this, [&seen, &cachedTickets, &cachedWallet, &cachedStore] {
                seen << cachedTickets.state().status << cachedWallet.state().status << cachedStore.state().status;
            });
        h.server.enqueueJson(refusal);
        await(cachedTickets.load());
        h.server.enqueueJson(refusal);
        await(cachedWallet.load());
        h.server.enqueueJson(refusal);
        await(cachedStore.load());
        // No holder ever showed a spinner or an error while a cached answer existed.
        QVERIFY(!seen.contains(LoadingStatus::loading));
        QVERIFY(!seen.contains(LoadingStatus::error));
        QCOMPARE(cachedTickets.state().tickets, keptTickets.tickets);
        QCOMPARE(cachedTickets.state().cachedAt, keptTickets.cachedAt);
        QCOMPARE(cachedWallet.state().mainBalanceCents, qint64(1250));
        QCOMPARE(cachedWallet.state().cachedAt, keptWallet.cachedAt);
        QCOMPARE(cachedStore.state().settings, keptStore.settings);
        QCOMPARE(cachedStore.state().cachedAt, keptStore.cachedAt);
        // A refresh with an empty ticket list still replaces the kept list and clears cachedAt.
        h.server.enqueueJson(R"({"success":true,"data":{"tickets":[]}})");
        await(cachedTickets.refresh());
        QVERIFY(cachedTickets.state().tickets.isEmpty());
        QVERIFY(!cachedTickets.state().cachedAt.isValid());
        h.server.enqueueJson(R"({"success":true,"data":{"balance":"3.00"}})");
        await(cachedWallet.refresh());
        // The answer's "3.00" becomes 300 cents.
        QCOMPARE(cachedWallet.state().mainBalanceCents, qint64(300));
        QVERIFY(!cachedWallet.state().cachedAt.isValid());

        // The account page's record, opened over the session, starts from its kept answer too.
        AccountNotifier account(h.api());
        h.server.enqueueJson(R"({"success":true,"data":{"user":{"name":"Ann","email":"ann@example.com"},)"
                             R"("security":{"two_factor_enabled":true}}})");
        await(account.load());
        // A successful account load writes the "account" section.
        QVERIFY(offline.cached("account"));
        // A notifier made by create starts from that section: loaded, confirmed, not in its first
        // load, with a valid cachedAt.
        const std::unique_ptr<AccountNotifier> reopened = AccountNotifier::create();
        QCOMPARE(reopened->state().status, LoadingStatus::loaded);
        QVERIFY(reopened->state().confirmed);
        QVERIFY(!reopened->state().firstLoadRunning());
        QVERIFY(reopened->state().cachedAt.isValid());
        QCOMPARE(reopened->state().account, account.state().account);
    }

    // Whoever asks (a held control's Enter key, a sheet opened before, the
    // palette), no change goes out while the backend is out of reach: each
    // holder hands back the reason, and nothing is kept to send later.
    void changesAreNotSentOffline()
    {
        // Checks that every change call on the store, products, wallet, tickets and account
        // holders fails with the reason while offline and sends nothing.
        BackendHarness &h = forProcessLifetime<BackendHarness>();
        h.signIn();
        StoreSettings::Fields fields;
        fields.profitMargin = 30;
        // Seeded with a profit margin of 30 so the optimistic change below can be seen going back.
        StoreSettingsNotifier store(h.api(), StoreSettings(fields), QDateTime::currentDateTimeUtc());
        WalletNotifier wallet(h.api());
        TicketsNotifier tickets(h.api());
        AccountNotifier account(h.api());
        BackendReachability::instance().report(false);
        h.server.clearRequests();
        // Read once; every refused change below must return this same value.
        const std::optional<QString> reason = OfflineNotifier::offlineReason();

        QCOMPARE(await(store.updateStoreName(QStringLiteral("Ann's"))), reason);
        QCOMPARE(await(store.updateProfitMargin(45)), reason);
        // The optimistic margin went back.
        QCOMPARE(store.state().settings->profitMargin(), qint64(30));
        QCOMPARE(await(store.updateColors(QStringLiteral("#000000"), QStringLiteral("#ffffff"))), reason);
        QCOMPARE(await(store.updateSubdomain(QStringLiteral("ann"))), reason);
        // The custom-domain call returns a result object; its failed() carries the reason.
        QCOMPARE(await(store.updateCustomDomain(QStringLiteral("shop.example.org"))).failed(), reason);
        QCOMPARE(await(store.toggleStorefront(true)), reason);
        // No call leaves the store in its saving state.
        QVERIFY(!store.state().isSaving);
        // Products are loaded online first, so a switch can be tried on a known entry.
        ProductsNotifier products(h.api());
        BackendReachability::instance().report(true);
        h.server.enqueueJson(R"({"success":true,"data":{"products":[{"key":"hosting","name":"Hosting","active":false}]}})");
        await(products.load());
        QCOMPARE(products.state().products.size(), 1);
        BackendReachability::instance().report(false);
        // Clears the product load's request, so the final count only covers offline attempts.
        h.server.clearRequests();
        QCOMPARE(await(products.setActive(QStringLiteral("hosting"), true)), reason);
        // The product stays inactive, and nothing is pending to send later.
        QVERIFY(!products.state().products.first().active);
        QVERIFY(products.state().pending.isEmpty());

        // A refused top-up reports failure with the reason and no checkout address.
        const TopUpOutcome topUp = await(wallet.topUp(2500));
        QCOMPARE(topUp.kind, TopUpOutcome::Kind::failed);
        QCOMPARE(topUp.failure, *reason);
        QVERIFY(topUp.checkoutAddress.isEmpty());
        QCOMPARE(await(wallet.setDefaultCard(QStringLiteral("pm_1"))), reason);
        QCOMPARE(await(wallet.deleteCard(QStringLiteral("pm_1"))), reason);
        QVERIFY(!wallet.state().isToppingUp && !wallet.state().changingCards);

        // Ticket creation answers with a bool rather than a reason.
        QCOMPARE(await(tickets.createTicket(QStringLiteral("DNS"), QStringLiteral("Help"))), false);
        QCOMPARE(await(tickets.closeTicket(3)), reason);
        // Ticket 3 still accepts replies, since the close did not go through.
        QVERIFY(tickets.state().acceptsReplies(3));

        QCOMPARE(await(account.setTwoFactor(true)), reason);
        QCOMPARE(await(account.setPushEnabled(false)), reason);
        QCOMPARE(await(account.setAutoTopup(true, 5000, 10000)), reason);
        // Deletion returns an outcome whose failure field holds the reason.
        QCOMPARE(await(account.requestDeletion()).failure, *reason);
        // Across every call above, nothing reached the server.
        QCOMPARE(h.server.requestCount(), 0);

        // Back: a change goes out as always.
        BackendReachability::instance().report(true);
        // Back online, the same call succeeds with no error and sends one request.
        h.server.enqueueJson(R"({"success":true,"data":{"two_factor_enabled":true}})");
        QCOMPARE(await(account.setTwoFactor(true)), std::nullopt);
        QCOMPARE(h.server.requestCount(), 1);
    }

    // Checks that when the keyring refuses to store the key, no cache file is left behind.
    void aKeyTheKeyringRefusesLeavesNoFile()
    {
        const QString file = OfflineCache::fileFor(QStringLiteral("ann@example.com"));
        // Every store write now fails, so the key made on open cannot be kept.
        m_store->setFailing(true);
        OfflineNotifier &offline = Registry::instance().read(offlineProvider);
        offline.open(std::nullopt);
        offline.keep("dashboard", nlohmann::json::object());
        // The first keep must leave no file.
        QTRY_VERIFY(!QFile::exists(file));
        // A second keep must not write one either.
        offline.keep("dashboard", nlohmann::json::object());
        QVERIFY(!QFile::exists(file));
    }
};

// Builds the application object and runs every private slot in declaration order, calling init and
// cleanup around each one.
QTEST_MAIN(TestOfflineRules)
#include "tst_offline_rules.moc"
