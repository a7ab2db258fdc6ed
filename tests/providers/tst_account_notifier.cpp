// The account page's holder: reads keep the last confirmed record on failure,
// only the newest read publishes, a confirmed change overtakes older reads,
// and each change raises and clears its own busy flag.
#include "providers/account_notifier.h"
#include "fakes/process_lifetime.h"
#include "support/test_helpers.h"

#include <QSignalSpy>
#include <QTest>

using namespace quorvane;
using namespace quorvane::testing;

namespace {

// Auto top-up amounts are cents: dollars as floating point are refused at compile time.
template <typename Holder>
concept takesDollars = requires(Holder &holder) { holder.setAutoTopup(true, 12.5, 40); };
template <typename Holder>
concept takesCents = requires(Holder &holder) { holder.setAutoTopup(true, qint64(1250), qint64(4000)); };
// takesDollars passes 12.5 and must not compile, while takesCents passes qint64 values, so integer
// cents are the only accepted form.
static_assert(!takesDollars<AccountNotifier>);
static_assert(takesCents<AccountNotifier>);

// Builds a successful account reply with the given name and two-factor flag. The name is pasted in
// unescaped, so it must not contain a double quote.
QByteArray accountJson(const QByteArray &name, bool twoFactor)
{
    return R"({"success":true,"data":{"user":{"name":")" + name + R"("},"security":{"two_factor_enabled":)"
        + (twoFactor ? "true" : "false") + "}}}";
}

ScriptedReply late(QByteArray body)
{
    ScriptedReply reply = ScriptedReply::json(std::move(body));
    // The 600 ms delay lets a later request be sent and answered before this one, which stages
    // answers arriving out of order.
    reply.delayMs = 600;
    return reply;
}

} // namespace

class TestAccountNotifier : public QObject
{
    Q_OBJECT

private:
    // h is a non-owning pointer to the harness returned by forProcessLifetime. It is never deleted
    // here, and init() calls signIn() on it before each test.
    BackendHarness *h = nullptr;

private Q_SLOTS:
    void init()
    {
        h = &forProcessLifetime<BackendHarness>();
        h->signIn();
    }

    void failedReadsKeepTheConfirmedRecordAndCount()
    {
        // The three replies are used in order: load() takes the first, and each refresh() takes
        // the next.
        h->server.enqueueJson(R"({"success":false,"data":{"message":"Server busy"}})");
        h->server.enqueueJson(accountJson("Ann", true));
        h->server.enqueueJson(R"({"success":false,"data":{"message":"Try later"}})");
        AccountNotifier holder(h->api());

        testing::await(holder.load());
        // A failed first read gives status error, no confirmed record, one counted failure, and
        // the server's message as the error.
        QCOMPARE(holder.state().status, LoadingStatus::error);
        QVERIFY(!holder.state().firstLoadRunning());
        QVERIFY(!holder.state().confirmed);
        QCOMPARE(holder.state().failedReads, 1);
        QCOMPARE(holder.state().error, QStringLiteral("Server busy"));

        testing::await(holder.refresh());
        // A successful read confirms the record and clears error.
        QVERIFY(holder.state().confirmed);
        QCOMPARE(holder.state().account.name(), QStringLiteral("Ann"));
        QVERIFY(!holder.state().error);

        testing::await(holder.refresh());
        // The failure count keeps rising, 1 then 2, even with a success in between. The confirmed
        // Ann record, with two-factor on, survives the failure.
        QCOMPARE(holder.state().failedReads, 2);
        QCOMPARE(holder.state().error, QStringLiteral("Try later"));
        QVERIFY(holder.state().confirmed);
        QCOMPARE(holder.state().account.name(), QStringLiteral("Ann"));
        QVERIFY(holder.state().account.twoFactorEnabled());
    }

    // A read overtaken by a newer one: its answer, arriving last, publishes nothing.
    void olderReadArrivingLastPublishesNothing()
    {
        h->server.enqueue(late(accountJson("Old", false)));
        h->server.enqueueJson(accountJson("New", false));
        AccountNotifier holder(h->api());
        // load() is started but not awaited. QTRY waits until its request reaches the server, so
        // the refresh is sent second and takes the immediate reply.
        QCoro::Task<void> first = holder.load();
        QTRY_COMPARE(h->server.requestCount(), qsizetype(1));
        testing::await(holder.refresh());
        QCOMPARE(holder.state().account.name(), QStringLiteral("New"));
        // The spy is created only after the newer read has published, so any emission it counts
        // can only come from the late first read.
        QSignalSpy spy(&holder, &StateHolder::changed);
        testing::await(std::move(first));
        QCOMPARE(spy.count(), 0);
        QCOMPARE(holder.state().account.name(), QStringLiteral("New"));
    }

    // A refresh that started before a change was confirmed answers the old
    // position last: the confirmed change stays.
    void confirmedChangeOvertakesAnOlderRead()
    {
        h->server.enqueueJson(accountJson("Ann", false));
        AccountNotifier holder(h->api());
        testing::await(holder.load());

        h->server.enqueue(late(accountJson("Ann", false)));
        h->server.enqueueJson(R"({"success":true,"data":{"two_factor_enabled":true}})");
        // The refresh is sent first and gets the delayed reply with two-factor off. setTwoFactor
        // then gets the immediate confirmation.
        QCoro::Task<void> refresh = holder.refresh();
        QTRY_COMPARE(h->server.requestCount(), qsizetype(2));
        // An empty optional means the change succeeded. The stale read landing afterwards must not
        // undo it.
        QCOMPARE(testing::await(holder.setTwoFactor(true)), std::optional<QString>());
        QVERIFY(holder.state().account.twoFactorEnabled());
        testing::await(std::move(refresh));
        QVERIFY(holder.state().account.twoFactorEnabled());
    }

    void changesRaiseAndClearTheirOwnBusyFlag_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<bool>("twoFactor");
        QTest::addColumn<bool>("push");
        QTest::addColumn<QString>("summary");
        const QString off = QStringLiteral("Off");
        QTest::newRow("two-factor confirmed") << 0 << QByteArray(R"({"success":true,"data":{"two_factor_enabled":true}})")
                                              << QString() << true << true << off;
        // A success whose reply lacks two_factor_enabled leaves two-factor off, even though true
        // was requested.
        QTest::newRow("two-factor answered without the flag")
            << 0 << QByteArray(R"({"success":true,"data":{}})") << QString() << false << true << off;
        QTest::newRow("two-factor refused") << 0 << QByteArray(R"({"success":false,"data":{"message":"Nope"}})")
                                            << QStringLiteral("Nope") << false << true << off;
        QTest::newRow("push off") << 1 << QByteArray(R"({"success":true,"data":{"push_enabled":false}})") << QString()
                                  << false << false << off;
        // push_enabled:0 ends as push off, the same as false.
        QTest::newRow("push 0 is not true") << 1 << QByteArray(R"({"success":true,"data":{"push_enabled":0}})")
                                            << QString() << false << false << off;
        QTest::newRow("push refused") << 1 << QByteArray(R"({"success":false,"data":{"message":"Nope"}})")
                                      << QStringLiteral("Nope") << false << true << off;
        // The summary is built from the reply's 20 and 60, not from the 1000 and 4000 sent in the
        // request. It reads $20.00 and $60.00.
        QTest::newRow("auto top-up: the backend's echo, not the request")
            << 2 << QByteArray(R"({"success":true,"data":{"auto_topup":{"enabled":true,"minimum_balance":20,"topup_amount":60}}})")
            << QString() << false << true << QStringLiteral("Add $60.00 when balance drops below $20.00");
        QTest::newRow("auto top-up refused") << 2 << QByteArray(R"({"success":false,"data":{"message":"No card"}})")
                                             << QStringLiteral("No card") << false << true << off;
    }

    void changesRaiseAndClearTheirOwnBusyFlag()
    {
        QFETCH(int, which);
        QFETCH(QByteArray, answer);
        QFETCH(QString, failure);
        QFETCH(bool, twoFactor);
        QFETCH(bool, push);
        QFETCH(QString, summary);
        // load() gets an empty data object, so each account field starts from the defaults the
        // refusal rows keep: two-factor off, push on, summary Off.
        h->server.enqueueJson(R"({"success":true,"data":{}})");
        AccountNotifier holder(h->api());
        testing::await(holder.load());
        h->server.enqueueJson(answer);

        // These are pointers to the three busy members, indexed like which: 0 is two-factor, 1 is
        // push, 2 is auto top-up.
        const bool AccountState::*flags[] = {&AccountState::twoFactorBusy, &AccountState::pushBusy,
                                             &AccountState::autoTopupBusy};
        // The chosen change is started but not awaited, so the busy flags can be checked while it
        // is pending.
        QCoro::Task<std::optional<QString>> running = which == 0 ? holder.setTwoFactor(true)
            : which == 1                                         ? holder.setPushEnabled(false)
                                                                 : holder.setAutoTopup(true, 1000, 4000);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(holder.state().*flags[i], i == which);
        const std::optional<QString> result = testing::await(std::move(running));
        // A change yields an empty optional on success and the server's message on refusal. In
        // success rows, failure holds an empty string.
        QCOMPARE(result.value_or(QString()), failure);
        QCOMPARE(result.has_value(), !failure.isEmpty());
        for (int i = 0; i < 3; ++i)
            QVERIFY(!(holder.state().*flags[i]));
        QCOMPARE(holder.state().account.twoFactorEnabled(), twoFactor);
        QCOMPARE(holder.state().account.pushEnabled(), push);
        QCOMPARE(holder.state().account.autoTopupSummary(), summary);
    }

    void deletedHolderCompletesItsChangeWithoutTouchingIt()
    {
        h->server.enqueue(late(R"({"success":true,"data":{"two_factor_enabled":true}})"));
        auto holder = std::make_unique<AccountNotifier>(h->api());
        QCoro::Task<std::optional<QString>> running = holder->setTwoFactor(true);
        QTRY_COMPARE(h->server.requestCount(), qsizetype(1));
        // The holder is destroyed while its change still waits on the 600 ms reply.
        holder.reset();
        // The task still completes with an empty optional, meaning success, without touching the
        // destroyed holder.
        QCOMPARE(testing::await(std::move(running)), std::optional<QString>());
    }
};

QTEST_GUILESS_MAIN(TestAccountNotifier)
#include "tst_account_notifier.moc"
