/*
 * Tests the dashboard and store-settings holders against a scripted backend. Each case queues JSON
 * answers on the harness server in the order its requests will be sent. It then awaits load() or
 * refresh() to completion and records each state the holder publishes through changed. The cases
 * fix three behaviours: load() publishes loading before its result, a failing answer replaces any
 * held record with an error, and an answer to a request already overtaken by a newer one, or
 * arriving after dispose(), publishes nothing.
 */
#include "providers/dashboard_provider.h"
#include "providers/store_settings_provider.h"
#include "fakes/process_lifetime.h"
#include "support/test_helpers.h"

#include <QSignalSpy>
#include <QTest>

using namespace quorvane;
using namespace quorvane::testing;

namespace {

// Reduces a run of published states to their statuses, so a whole sequence such as loading then
// loaded compares as one list.
QList<LoadingStatus> dashboardStatuses(const QList<DashboardState> &states)
{
    QList<LoadingStatus> out;
    for (const DashboardState &state : states)
        out << state.status;
    return out;
}

} // namespace

class TestDashboardAndStoreHolders : public QObject
{
    Q_OBJECT

private:
    // Each case gets its own backend and session; they stay for the whole run,
    // since the sign-out an expired session starts may finish after its case.
    BackendHarness *h = nullptr;

private Q_SLOTS:
    void init()
    {
        // QtTest runs init before each test function, so every case begins signed in.
        h = &forProcessLifetime<BackendHarness>();
        h->signIn();
    }

    void loadPublishesLoadingThenTheRecord()
    {
        // The balance arrives as the text "12.5" and the name with spaces around it; the checks
        // below expect the name trimmed and 12.5 held as 1250 cents (12.5 × 100).
        h->server.enqueueJson("{\"success\":true,\"data\":{\"user\":{\"name\":\" Ann \"},\"balance\":\"12.5\"}}");
        DashboardNotifier holder(h->api());
        QList<DashboardState> published;
        // Connected before load() so the loading publication is captured too; each emission stores
        // a copy of the state at that moment.
        connect(&holder, &StateHolder::changed, this, [&] { published << holder.state(); });
        testing::await(holder.load());
        QCOMPARE(dashboardStatuses(published), (QList<LoadingStatus>{LoadingStatus::loading, LoadingStatus::loaded}));
        QVERIFY(!published.first().data && !published.first().error);
        QCOMPARE(holder.state().data->resellerName(), QStringLiteral("Ann"));
        QCOMPARE(holder.state().data->balanceCents(), qint64(1250));
        QVERIFY(!holder.state().error);
    }

    void failures_data()
    {
        // An empty expected error only demands some non-empty message. The two malformed success
        // answers (a number where the name is read, an object for recent_activity) fail with open
        // wording, and the expired-token refusal is shown as a session message rather than the
        // server's text.
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("error");
        QTest::newRow("refusal") << QByteArray("{\"success\":false,\"data\":{\"message\":\"No access\"}}") << "No access";
        QTest::newRow("name not text") << QByteArray("{\"success\":true,\"data\":{\"name\":5}}") << "";
        QTest::newRow("activity object") << QByteArray("{\"success\":true,\"data\":{\"recent_activity\":{}}}") << "";
        QTest::newRow("expired") << QByteArray("{\"success\":false,\"data\":{\"message\":\"Token expired\"}}")
                                 << "Session expired";
    }

    void failures()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QString, error);
        // Consumed by load() so the holder is loaded and the refresh has a record to replace; the
        // row's answer then goes to refresh().
        h->server.enqueueJson("{\"success\":true,\"data\":{\"balance\":3}}");
        h->server.enqueueJson(answer);
        DashboardNotifier holder(h->api());
        testing::await(holder.load());
        QCOMPARE(holder.state().status, LoadingStatus::loaded);
        // A refresh shows no loading state; its failure replaces the record by the error.
        QList<DashboardState> published;
        connect(&holder, &StateHolder::changed, this, [&] { published << holder.state(); });
        testing::await(holder.refresh());
        QCOMPARE(dashboardStatuses(published), (QList<LoadingStatus>{LoadingStatus::error}));
        QVERIFY(!holder.state().data);
        QVERIFY(holder.state().error && !holder.state().error->isEmpty());
        if (!error.isEmpty())
            QCOMPARE(*holder.state().error, error);
    }

    // A load overtaken by a refresh: its answer, arriving last, publishes nothing.
    void olderAnswerArrivingLastPublishesNothing()
    {
        // Queued first so the load's request receives this delayed answer, while the refresh's
        // request receives the balance of 2.
        ScriptedReply slow = ScriptedReply::json("{\"success\":true,\"data\":{\"balance\":1}}");
        slow.delayMs = 300;
        h->server.enqueue(slow);
        h->server.enqueueJson("{\"success\":true,\"data\":{\"balance\":2}}");
        DashboardNotifier holder(h->api());
        QCoro::Task<void> first = holder.load();
        // Waiting until the server has seen the load's request fixes which request gets which
        // answer before the refresh starts.
        QTRY_COMPARE(h->server.requestCount(), qsizetype(1));
        testing::await(holder.refresh());
        // Balance 2 is held as 200 cents.
        QCOMPARE(holder.state().data->balanceCents(), qint64(200));
        // Created only after the refresh, so it counts just what the overtaken load publishes when
        // its late answer arrives.
        QSignalSpy spy(&holder, &StateHolder::changed);
        testing::await(std::move(first));
        QCOMPARE(spy.count(), 0);
        QCOMPARE(holder.state().data->balanceCents(), qint64(200));
    }

    // The same for the store: an older failure arriving last does not drop the newer record.
    void storeOlderAnswerArrivingLastPublishesNothing()
    {
        // The delayed answer is a refusal here; if it were applied it would turn the loaded EUR
        // state into an error, which the final checks rule out.
        ScriptedReply slow = ScriptedReply::json("{\"success\":false,\"data\":{\"message\":\"Busy\"}}");
        slow.delayMs = 300;
        h->server.enqueue(slow);
        h->server.enqueueJson("{\"success\":true,\"data\":{\"store_settings\":{\"currency\":\"EUR\"}}}");
        StoreSettingsNotifier holder(h->api());
        QCoro::Task<void> first = holder.refresh();
        QTRY_COMPARE(h->server.requestCount(), qsizetype(1));
        testing::await(holder.refresh());
        QCOMPARE(holder.state().settings->currency(), QStringLiteral("EUR"));
        testing::await(std::move(first));
        QCOMPARE(holder.state().status, LoadingStatus::loaded);
        QCOMPARE(holder.state().settings->currency(), QStringLiteral("EUR"));
    }

    void discardedHolderPublishesNothing()
    {
        ScriptedReply slow = ScriptedReply::json("{\"success\":true,\"data\":{\"balance\":1}}");
        slow.delayMs = 100;
        h->server.enqueue(slow);
        DashboardNotifier holder(h->api());
        QCoro::Task<void> running = holder.load();
        // load() has already set the loading state; after dispose() the delayed answer publishes
        // nothing, so the status still reads loading.
        holder.dispose();
        QSignalSpy spy(&holder, &StateHolder::changed);
        testing::await(std::move(running));
        QCOMPARE(spy.count(), 0);
        QCOMPARE(holder.state().status, LoadingStatus::loading);
    }

    void storeLoadAndRefresh()
    {
        // Three answers serve load, the first refresh and the second refresh. The connection flag
        // is given as the text "yes" and must read as connected, and the third answer's numeric
        // currency makes the last refresh fail.
        h->server.enqueueJson("{\"success\":true,\"data\":{\"store_settings\":{\"currency\":\"EUR\",\"stripe_connected\":\"yes\"}}}");
        h->server.enqueueJson("{\"success\":true,\"data\":{\"store_settings\":{\"currency\":\"GBP\"}}}");
        h->server.enqueueJson("{\"success\":true,\"data\":{\"store_settings\":{\"currency\":7}}}");
        StoreSettingsNotifier holder(h->api());
        QList<StoreSettingsState> published;
        connect(&holder, &StateHolder::changed, this, [&] { published << holder.state(); });

        testing::await(holder.load());
        // load() publishes twice: loading, then loaded.
        QCOMPARE(published.size(), 2);
        QCOMPARE(published[0].status, LoadingStatus::loading);
        QVERIFY(!published[0].settings);
        QCOMPARE(holder.state().status, LoadingStatus::loaded);
        QCOMPARE(holder.state().settings->currency(), QStringLiteral("EUR"));
        QVERIFY(holder.state().settings->stripeConnected());

        testing::await(holder.refresh());
        QCOMPARE(published.size(), 3); // no loading state
        QCOMPARE(holder.state().settings->currency(), QStringLiteral("GBP"));

        // A failed refresh drops the held settings.
        testing::await(holder.refresh());
        QCOMPARE(holder.state().status, LoadingStatus::error);
        QVERIFY(!holder.state().settings);
        QVERIFY(holder.state().error);
        QVERIFY(!holder.state().isSaving);
    }

    void registryNames()
    {
        QCOMPARE(QString::fromLatin1(dashboardProvider.name), QStringLiteral("dashboard"));
        QCOMPARE(QString::fromLatin1(storeSettingsProvider.name), QStringLiteral("storeSettings"));
    }
};

// Runs the private slots as tests in a core application without a GUI.
QTEST_GUILESS_MAIN(TestDashboardAndStoreHolders)
#include "tst_dashboard_and_store_holders.moc"
