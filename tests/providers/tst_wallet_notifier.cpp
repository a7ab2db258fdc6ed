// moc reads <coroutine> (through the fakes) only after the helpers' Qt headers.
#include "support/test_helpers.h"

#include "fakes/fake_desktop_notifier.h"
#include "fakes/fake_preferences_store.h"
#include "fakes/process_lifetime.h"
#include "providers/wallet_provider.h"
#include "services/toast_target.h"
#include "services/desktop_notification_service.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <QSignalSpy>
#include <QTest>
#include <QUrl>
#include <QUrlQuery>

using namespace quorvane;
using namespace quorvane::testing;

namespace {

// Wraps a payload in the success envelope, e.g. ok("{}") gives {"success":true,"data":{}}; the
// payload is spliced in unescaped, so it must already be valid JSON.
QByteArray ok(const QByteArray &data)
{
    return R"({"success":true,"data":)" + data + "}";
}

// Builds a failed envelope whose data.message is the given text; the text is inserted raw, so it
// must contain no quote or backslash.
QByteArray refusal(const QByteArray &message)
{
    return R"({"success":false,"data":{"message":")" + message + "\"}}";
}

// A payment intent, with more fields when given.
QByteArray intent(const QByteArray &more = {})
{
    // With more empty the object closes right after publishable_key; otherwise a comma joins the
    // extra fields, e.g. intent(R"("is_first_topup":false)") adds that one key.
    return ok(R"({"client_secret":"pi_1","publishable_key":"pk_1")" + (more.isEmpty() ? QByteArray() : "," + more) + "}");
}

// Used where an operation must stay in flight: the reply waits until the test calls releaseHeld,
// and heldCount shows the request has arrived.
ScriptedReply held(const QByteArray &body)
{
    ScriptedReply reply = ScriptedReply::json(body);
    reply.held = true;
    return reply;
}

// Fixed clock value shared by the history, runway, warning and export cases; being UTC, its ISO
// strings in spendingWallet carry a Z suffix.
const QDateTime kNow(QDate(2025, 3, 31), QTime(12, 0), Qt::UTC);

// A wallet answer: $10 spent on each of the last 30 days (after a top-up
// 40 days ago), the balance and auto top-up as given.
QByteArray spendingWallet(const QByteArray &balance, bool autoTopup, const QDateTime &now = kNow)
{
    // The oldest entry leaves balance_after 1000, matching the 100000 cents that
    // aReadWorksOutHistoryAndRunway expects at the front of the history.
    QByteArray list = R"({"type":"topup","amount":500,"balance_after":1000,"created_at":")"
        + now.addDays(-40).toString(Qt::ISODate).toUtf8() + R"("})";
    // Days count down so the list stays oldest first; balance_after is 700 + day * 10, so day 30
    // gives 1000 and yesterday (day 1) gives 710, the 71000 cents expected at the back.
    for (int day = 30; day >= 1; --day) {
        list += R"(,{"type":"purchase","description":"Renewal","amount":-10,"balance_after":)"
            + QByteArray::number(700 + day * 10) + R"(,"created_at":")" + now.addDays(-day).toString(Qt::ISODate).toUtf8()
            + R"("})";
    }
    // balance is inserted raw, so "1284.50" travels as a JSON number, while "abc"-style text would
    // break the JSON; the threshold is always 25.
    return ok(R"({"balance":)" + balance + R"(,"auto_topup":{"enabled":)" + (autoTopup ? "true" : "false")
              + R"(,"threshold":25},"transactions":[)" + list + "]}");
}

} // namespace

// Drives WalletNotifier against the harness's scripted fake server; each case queues the answers
// it needs before calling the holder, and the answers are used in the order the requests reach the
// server.
class TestWalletNotifier : public QObject
{
    Q_OBJECT

private:
    // The harness lives for the whole process, so a responder set by one case would still answer
    // the next; lowBalanceWarning clears its responder before every return for that reason.
    BackendHarness *h = nullptr;

private Q_SLOTS:
    void init()
    {
        // init runs before each test function and each data row, so every case starts signed in on
        // the shared harness.
        h = &forProcessLifetime<BackendHarness>();
        h->signIn();
    }

    // Each case first learns a threshold of 7, then reads its own answer.
    void reading_data()
    {
        // The expected columns are in cents and flags, while the answers hold dollars, so "12.5"
        // must come out as 1250.
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<qint64>("main");
        QTest::addColumn<qint64>("profit");
        QTest::addColumn<bool>("autoOn");
        QTest::addColumn<qint64>("threshold");
        // Numbers sent as text still parse: "12.5" gives 1250, "3" gives 300, enabled "1" turns
        // auto top-up on and threshold "25" gives 2500.
        QTest::newRow("texts in an object") << QByteArray(R"({"balance":"12.5","profit":"3","auto_topup":{"enabled":"1","threshold":"25"}})")
                                            << qint64(1250) << qint64(300) << true << qint64(2500);
        // A bare boolean turns auto top-up on without naming a threshold, so the 700 learnt by
        // load survives the refresh.
        QTest::newRow("bare true keeps the threshold") << QByteArray(R"({"auto_topup":true})") << qint64(0) << qint64(0) << true << qint64(700);
        QTest::newRow("bare 1") << QByteArray(R"({"auto_topup":1})") << qint64(0) << qint64(0) << true << qint64(700);
        // Among bare numbers 1 counts as on while 2 reads as off.
        QTest::newRow("bare 2 is off") << QByteArray(R"({"auto_topup":2})") << qint64(0) << qint64(0) << false << qint64(700);
        QTest::newRow("absent keeps the threshold") << QByteArray(R"({})") << qint64(0) << qint64(0) << false << qint64(700);
        // A null under auto_topup lets the auto_top_up spelling decide, so its threshold 30 gives
        // 3000.
        QTest::newRow("second key after null") << QByteArray(R"({"auto_topup":null,"auto_top_up":{"enabled":true,"threshold":30}})")
                                               << qint64(0) << qint64(0) << true << qint64(3000);
        // An object without a threshold sets it to 0 instead of keeping 700, and enabled "TRUE"
        // reads as on.
        QTest::newRow("object without threshold") << QByteArray(R"({"auto_topup":{"enabled":"TRUE"}})") << qint64(0) << qint64(0) << true << qint64(0);
        // Null balance and profit fall back to main_balance 40 (4000 cents) and profit_balance
        // "1.25" (125 cents).
        QTest::newRow("null balance falls back") << QByteArray(R"({"balance":null,"main_balance":40,"profit":null,"profit_balance":"1.25"})")
                                                 << qint64(4000) << qint64(125) << false << qint64(700);
        // A non-numeric string and an array both read as 0, with no error.
        QTest::newRow("unreadable numbers") << QByteArray(R"({"balance":"abc","profit":[1]})") << qint64(0) << qint64(0) << false << qint64(700);
        // A negative fractional profit keeps its sign: -2.5 gives -250.
        QTest::newRow("integer balance") << QByteArray(R"({"balance":15,"profit":-2.5})") << qint64(1500) << qint64(-250) << false << qint64(700);
        // Figures no wallet holds read as missing ones do: 0, not a 309-digit balance.
        QTest::newRow("beyond a count of cents") << QByteArray(R"({"balance":"1e308","profit":1e308,"auto_topup":{"enabled":1,"threshold":-1e300}})")
                                                 << qint64(0) << qint64(0) << true << qint64(0);
        // NaN and infinities written as text read as 0, like the out-of-range figures above, while
        // enabled 1 still turns auto top-up on.
        QTest::newRow("not a number") << QByteArray(R"({"balance":"NaN","profit":"-inf","auto_topup":{"enabled":1,"threshold":"Infinity"}})")
                                      << qint64(0) << qint64(0) << true << qint64(0);
    }

    void reading()
    {
        QFETCH(QByteArray, data);
        QFETCH(qint64, main);
        QFETCH(qint64, profit);
        QFETCH(bool, autoOn);
        QFETCH(qint64, threshold);
        // The first answer teaches a 7 dollar threshold, so each row can show whether the refresh
        // kept it (700) or replaced it.
        h->server.enqueueJson(ok(R"({"auto_topup":{"enabled":1,"threshold":7}})"));
        h->server.enqueueJson(ok(data));
        WalletNotifier holder(h->api());
        testing::await(holder.load());
        // Checking the learnt 700 before the refresh proves that a row expecting 700 kept the
        // value instead of defaulting.
        QCOMPARE(holder.state().autoTopupThresholdCents, qint64(700));
        testing::await(holder.refresh());
        const WalletState &state = holder.state();
        QCOMPARE(state.status, LoadingStatus::loaded);
        QCOMPARE(state.mainBalanceCents, main);
        QCOMPARE(state.profitBalanceCents, profit);
        QCOMPARE(state.autoTopupEnabled, autoOn);
        QCOMPARE(state.autoTopupThresholdCents, threshold);
        // A successful read must leave no error behind.
        QVERIFY(!state.error);
    }

    void transactionsInBackendOrder()
    {
        // Each entry spells its fields differently: description, note or memo for the text,
        // balance_after or running_balance for the balance, and a type given as CREDIT.
        h->server.enqueueJson(ok(R"({"transactions":[
            {"description":"Top-up","amount":40,"balance_after":"140","created_at":"2025-03-01 10:00:00"},
            {"note":"Renewal","amount":-12.5,"running_balance":127.5,"type":"purchase"},
            {"memo":"Refund","amount":-5,"type":"CREDIT"}]})"));
        WalletNotifier holder(h->api());
        testing::await(holder.load());
        const QList<Transaction> &list = holder.state().transactions;
        QCOMPARE(list.size(), 3);
        QCOMPARE(list[0].description(), QStringLiteral("Top-up"));
        // balance_after "140" is text in dollars and reads as 14000 cents.
        QCOMPARE(list[0].balanceAfterCents(), qint64(14000));
        // A timestamp without a zone is read as local time.
        QCOMPARE(list[0].date(), QDateTime(QDate(2025, 3, 1), QTime(10, 0), Qt::LocalTime));
        QCOMPARE(list[1].description(), QStringLiteral("Renewal"));
        QCOMPARE(list[1].type(), TransactionType::purchase);
        QCOMPARE(list[1].balanceAfterCents(), qint64(12750));
        // The CREDIT type reads as a top-up.
        QCOMPARE(list[2].type(), TransactionType::topup);
    }

    void failures_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("error");
        // The first three rows are success answers with a malformed transaction list; their empty
        // error column means only that some non-empty message is required.
        QTest::newRow("transactions object") << ok(R"({"balance":5,"transactions":{}})") << "";
        QTest::newRow("entry not an object") << ok(R"({"balance":5,"transactions":[1]})") << "";
        QTest::newRow("description not text") << ok(R"({"balance":5,"transactions":[{"description":7}]})") << "";
        // A refusal's message must appear as the error word for word.
        QTest::newRow("refusal") << QByteArray(R"({"success":false,"data":{"message":"Wallet locked"}})") << "Wallet locked";
    }

    // A failed load or refresh shows the error with both balances 0 and no history.
    void failures()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QString, error);
        // A good first load gives 900 cents, so the later 0 shows that the failure cleared the
        // balance, not that it was never set.
        h->server.enqueueJson(ok(R"({"balance":9,"profit":2,"transactions":[{"amount":1}]})"));
        // Queued twice because the loop below reads twice, once through refresh and once through
        // load.
        h->server.enqueueJson(answer);
        h->server.enqueueJson(answer);
        WalletNotifier holder(h->api());
        testing::await(holder.load());
        QCOMPARE(holder.state().mainBalanceCents, qint64(900));
        // Refresh goes first, then load; both must end in the same error state.
        for (const bool viaRefresh : {true, false}) {
            testing::await(viaRefresh ? holder.refresh() : holder.load());
            const WalletState &state = holder.state();
            QCOMPARE(state.status, LoadingStatus::error);
            QCOMPARE(state.mainBalanceCents, qint64(0));
            QCOMPARE(state.profitBalanceCents, qint64(0));
            QVERIFY(state.transactions.isEmpty());
            QVERIFY(state.error && !state.error->isEmpty());
            // Rows with an empty error only check that some message exists.
            if (!error.isEmpty())
                QCOMPARE(*state.error, error);
        }
    }

    void loadShowsLoadingAndForgetsWhatWasLearnt()
    {
        // Three answers: the load learns threshold 30, the refresh's bare true keeps it, and the
        // final load starts afresh.
        h->server.enqueueJson(ok(R"({"balance":1,"auto_topup":{"enabled":1,"threshold":30}})"));
        h->server.enqueueJson(ok(R"({"balance":2,"auto_topup":true})"));
        h->server.enqueueJson(ok(R"({"balance":3,"auto_topup":true})"));
        WalletNotifier holder(h->api());
        testing::await(holder.load());
        // Set between the reads so the refresh can show the flag survives it.
        holder.setIsFirstTopUp(false);
        testing::await(holder.refresh());
        // A refresh keeps both the first top-up flag and the threshold.
        QCOMPARE(holder.state().isFirstTopUp, std::optional<bool>(false));
        QCOMPARE(holder.state().autoTopupThresholdCents, qint64(3000));
        QList<WalletState> published;
        // Every published state is recorded, so the loading step inside load can be seen.
        connect(&holder, &StateHolder::changed, this, [&] { published << holder.state(); });
        testing::await(holder.load());
        // load publishes exactly twice: a loading state, then the result.
        QCOMPARE(published.size(), 2);
        QCOMPARE(published[0].status, LoadingStatus::loading);
        QCOMPARE(published[0].mainBalanceCents, qint64(0));
        // The loading state already has the balance at 0 and the first top-up flag unknown.
        QVERIFY(!published[0].isFirstTopUp);
        QCOMPARE(published[1].mainBalanceCents, qint64(300));
        QVERIFY(!published[1].isFirstTopUp);
        // After load forgot 3000, the bare true has no threshold to keep, so it reads 0, unlike
        // the refresh above.
        QCOMPARE(published[1].autoTopupThresholdCents, qint64(0));
    }

    // isToppingUp follows the top-up only: whatever read completes meanwhile keeps it.
    void toppingUpSurvivesEveryAnswer_data()
    {
        QTest::addColumn<bool>("isLoad");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<LoadingStatus>("status");
        // Rows cover load and refresh, each succeeding or refused, with the status the read must
        // leave.
        QTest::newRow("load") << true << ok(R"({"balance":4})") << LoadingStatus::loaded;
        QTest::newRow("refresh") << false << ok(R"({"balance":4})") << LoadingStatus::loaded;
        QTest::newRow("failed load") << true << QByteArray(R"({"success":false,"data":{"message":"No"}})") << LoadingStatus::error;
        QTest::newRow("failed refresh") << false << QByteArray(R"({"success":false,"data":{"message":"No"}})") << LoadingStatus::error;
    }

    void toppingUpSurvivesEveryAnswer()
    {
        QFETCH(bool, isLoad);
        QFETCH(QByteArray, answer);
        QFETCH(LoadingStatus, status);
        // The intent reply is held so the top-up is still in flight while the read runs.
        h->server.enqueue(held(intent()));
        h->server.enqueueJson(answer);
        WalletNotifier holder(h->api());
        auto topUp = holder.topUp(2500);
        // isToppingUp is only checked once the server holds the intent request, so the top-up has
        // really started.
        QTRY_COMPARE(h->server.heldCount(), qsizetype(1));
        QVERIFY(holder.state().isToppingUp);
        QList<bool> flags;
        connect(&holder, &StateHolder::changed, this, [&] { flags << holder.state().isToppingUp; });
        testing::await(isLoad ? holder.load() : holder.refresh());
        QCOMPARE(holder.state().status, status);
        // load publishes twice (loading, then result) and refresh once; every state published must
        // still carry isToppingUp.
        QCOMPARE(flags, QList<bool>(isLoad ? 2 : 1, true));
        // Releasing the intent lets the top-up finish as ready; it clears its flag and leaves the
        // status set by the read.
        h->server.releaseHeld(0);
        QCOMPARE(testing::await(std::move(topUp)).kind, TopUpOutcome::Kind::ready);
        QVERIFY(!holder.state().isToppingUp);
        QCOMPARE(holder.state().status, status);
    }

    void setterClearsTheErrorAndKeepsTheRest()
    {
        // A refusal leaves error "Down" with status error.
        h->server.enqueueJson(R"({"success":false,"data":{"message":"Down"}})");
        WalletNotifier holder(h->api());
        testing::await(holder.load());
        QCOMPARE(holder.state().error, std::optional<QString>(QStringLiteral("Down")));
        // setIsFirstTopUp publishes with the error text cleared, but the status stays error and
        // the flag is stored.
        holder.setIsFirstTopUp(true);
        QVERIFY(!holder.state().error);
        QCOMPARE(holder.state().status, LoadingStatus::error);
        QCOMPARE(holder.state().isFirstTopUp, std::optional<bool>(true));
    }

    // A top-up hands back the checkout address (the amount with two decimals,
    // the session's token) and learns whether it was the first.
    void topUpHandsBackTheCheckoutAndLearnsTheFirstTopUp()
    {
        // The checkout host follows this environment variable; it is unset at the end so later
        // cases see the default.
        qputenv("QUORVANE_PANEL_BASE_URL", "https://panel.example");
        // is_first_topup false in the intent is what sets isFirstTopUp afterwards.
        h->server.enqueueJson(intent(R"("is_first_topup":false)"));
        WalletNotifier holder(h->api());
        QList<bool> flags;
        connect(&holder, &StateHolder::changed, this, [&] { flags << holder.state().isToppingUp; });
        // 2550 cents must be written as "25.50" both in the checkout address and in the request.
        const TopUpOutcome outcome = testing::await(holder.topUp(2550));
        QCOMPARE(outcome.kind, TopUpOutcome::Kind::ready);
        const QUrl address(outcome.checkoutAddress);
        const QUrlQuery query(address);
        QCOMPARE(address.host(), QStringLiteral("panel.example"));
        QCOMPARE(query.queryItemValue(QStringLiteral("client_secret"), QUrl::FullyDecoded), QStringLiteral("pi_1"));
        QCOMPARE(query.queryItemValue(QStringLiteral("amount")), QStringLiteral("25.50"));
        // qv_token must be the session token the harness's sign-in produced, percent-decoded.
        QCOMPARE(query.queryItemValue(QStringLiteral("qv_token"), QUrl::FullyDecoded), QStringLiteral("tok-123"));
        // The intent request carries the amount as its second form field.
        QCOMPARE(h->server.lastRequest().formFields().value(1),
                 qMakePair(QStringLiteral("amount"), QStringLiteral("25.50")));
        QCOMPARE(holder.state().isFirstTopUp, std::optional<bool>(false));
        QVERIFY(!holder.state().isToppingUp);
        // The first published state has isToppingUp set; the check above shows it cleared at the
        // end.
        QCOMPARE(flags.first(), true);
        qunsetenv("QUORVANE_PANEL_BASE_URL");
    }

    void topUpFailures_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("failure");
        // Refusals about rate limits or too many attempts are replaced by this fixed message.
        const QString wait = QStringLiteral("Too many failed attempts. Please wait 30 minutes and try again.");
        const QString unprepared = QStringLiteral("Unexpected response from server: the payment could not be prepared");
        QTest::newRow("rate limit") << refusal("Rate limit exceeded") << wait;
        QTest::newRow("too many") << refusal("TOO MANY ATTEMPTS") << wait;
        // Any refusal containing "rate" counts, in any case, so even "Invalid currency rate"
        // becomes the wait message.
        QTest::newRow("rate inside a word") << refusal("Invalid currency rate") << wait;
        // Other refusals pass through unchanged.
        QTest::newRow("declined") << refusal("Card declined") << QStringLiteral("Card declined");
        // A success answer without a text client_secret, or with a non-text customer_id, counts as
        // a payment that could not be prepared.
        QTest::newRow("missing secret") << ok(R"({"publishable_key":"pk"})") << unprepared;
        QTest::newRow("secret not text") << ok(R"({"client_secret":5,"publishable_key":"pk"})") << unprepared;
        QTest::newRow("customer not text")
            << ok(R"({"client_secret":"pi","publishable_key":"pk","customer_id":{"id":1}})") << unprepared;
    }

    void topUpFailures()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QString, failure);
        h->server.enqueueJson(answer);
        WalletNotifier holder(h->api());
        const TopUpOutcome outcome = testing::await(holder.topUp(2500));
        QCOMPARE(outcome.kind, TopUpOutcome::Kind::failed);
        QCOMPARE(outcome.failure, failure);
        QVERIFY(outcome.checkoutAddress.isEmpty());
        // After any failure the top-up flag is cleared and whether it was the first stays unknown.
        QVERIFY(!holder.state().isToppingUp);
        QVERIFY(!holder.state().isFirstTopUp);
    }

    // One top-up at a time: a second one while the first runs sends nothing.
    void aSecondTopUpWhileOneRunsIsIgnored()
    {
        h->server.enqueue(held(intent()));
        WalletNotifier holder(h->api());
        auto first = holder.topUp(2500);
        QTRY_COMPARE(h->server.heldCount(), qsizetype(1));
        // The second call completes at once as ignored, without waiting for the first.
        QCOMPARE(testing::await(holder.topUp(5000)).kind, TopUpOutcome::Kind::ignored);
        // Still one request: the ignored top-up sent nothing.
        QCOMPARE(h->server.requestCount(), qsizetype(1));
        h->server.releaseHeld(0);
        QCOMPARE(testing::await(std::move(first)).kind, TopUpOutcome::Kind::ready);
    }

    // Signed out while the intent was being created: the holder is discarded
    // with the session, and the checkout, signed with the token, is for nobody.
    void topUpOfADiscardedWalletIsAbandoned()
    {
        h->server.enqueue(held(intent()));
        auto *holder = new WalletNotifier(h->api());
        auto topUp = holder->topUp(2500);
        QTRY_COMPARE(h->server.heldCount(), qsizetype(1));
        // dispose comes while the intent is held; once released, the outcome is abandoned and
        // carries no address.
        holder->dispose();
        h->server.releaseHeld(0);
        const TopUpOutcome outcome = testing::await(std::move(topUp));
        QCOMPARE(outcome.kind, TopUpOutcome::Kind::abandoned);
        QVERIFY(outcome.checkoutAddress.isEmpty());
        // Deleted only after the task has finished, since that task ran on this holder.
        delete holder;
    }

    // The saved cards: read on their own, changed by id, read again after a
    // change the backend accepted; a wallet read keeps them.
    void cardsAreReadAndChangedThroughTheHolder()
    {
        // Answers in order: the card list, a wallet load, the delete, the card list reread after
        // it, and a refused change of the default.
        h->server.enqueueJson(ok(R"({"cards":[{"id":"pm_1","last4":"4242","is_default":true},{"id":"pm_2","last4":"1881"}]})"));
        h->server.enqueueJson(ok(R"({"balance":5})"));
        h->server.enqueueJson(ok("{}"));
        h->server.enqueueJson(ok(R"({"cards":[{"id":"pm_2","last4":"1881","is_default":true}]})"));
        h->server.enqueueJson(R"({"success":false,"data":{"message":"Card in use"}})");
        WalletNotifier holder(h->api());
        testing::await(holder.loadCards());
        QCOMPARE(holder.state().cards.status, LoadingStatus::loaded);
        QCOMPARE(holder.state().cards.value.size(), qsizetype(2));
        // A wallet load leaves the cards read earlier untouched.
        testing::await(holder.load());
        QCOMPARE(holder.state().cards.value.size(), qsizetype(2));

        QList<bool> changing;
        connect(&holder, &StateHolder::changed, this, [&] { changing << holder.state().changingCards; });
        // deleteCard yields an empty optional on success; changingCards is set while it runs and
        // cleared afterwards.
        QVERIFY(!testing::await(holder.deleteCard(QStringLiteral("pm_1"))));
        QVERIFY(changing.contains(true));
        QVERIFY(!holder.state().changingCards);
        // Request 0 read the cards and 1 the wallet, so 2 is the delete, carrying the card id.
        QVERIFY(h->server.requests().at(2).formFields().contains(
            qMakePair(QStringLiteral("payment_method_id"), QStringLiteral("pm_1"))));
        // The cards are reread after the delete returns, so the check waits with QTRY.
        QTRY_COMPARE(holder.state().cards.status, LoadingStatus::loaded);
        QCOMPARE(holder.state().cards.value.size(), qsizetype(1));
        QCOMPARE(holder.state().cards.value.first().id(), QStringLiteral("pm_2"));

        // A refusal hands back its message; the count of 5 shows no reread followed, so the one
        // card stays.
        QCOMPARE(testing::await(holder.setDefaultCard(QStringLiteral("pm_2"))), std::optional<QString>(QStringLiteral("Card in use")));
        QCOMPARE(h->server.requestCount(), qsizetype(5));
        QCOMPARE(holder.state().cards.value.size(), qsizetype(1));
    }

    // A refresh started before paying answers after the "Refresh Balance"
    // one: the older, lower balance publishes nothing.
    void olderRefreshArrivingLastPublishesNothing()
    {
        ScriptedReply before = ScriptedReply::json(ok(R"({"balance":10})"));
        // The 400 ms delay lets the second refresh answer first.
        before.delayMs = 400;
        h->server.enqueue(before);
        h->server.enqueueJson(ok(R"({"balance":35,"transactions":[{"amount":25,"balance_after":35}]})"));
        WalletNotifier holder(h->api());
        QCoro::Task<void> first = holder.refresh();
        // Waiting until the first request is sent makes sure it takes the delayed answer.
        QTRY_COMPARE(h->server.requestCount(), qsizetype(1));
        testing::await(holder.refresh());
        QCOMPARE(holder.state().mainBalanceCents, qint64(3500));
        QSignalSpy spy(&holder, &StateHolder::changed);
        testing::await(std::move(first));
        // The late answer publishes nothing, and neither the balance nor the transactions revert
        // to it.
        QCOMPARE(spy.count(), 0);
        QCOMPARE(holder.state().mainBalanceCents, qint64(3500));
        QCOMPARE(holder.state().transactions.size(), 1);
    }

    // The same when the overtaken one is a load whose answer is a failure.
    void aReadWorksOutHistoryAndRunway()
    {
        // A balance of 1284.50 with auto top-up off, after 30 days of $10 spending.
        h->server.enqueueJson(spendingWallet("1284.50", false));
        WalletNotifier holder(h->api());
        // The fixed clock determines insightsAsOf and the spending window.
        holder.setClock([] { return kNow; });
        testing::await(holder.load());
        const WalletState &state = holder.state();
        QCOMPARE(state.insightsAsOf, kNow);
        // 31 points, from 100000 cents at the oldest to 71000 at the newest.
        QCOMPARE(state.balanceHistory.size(), 31);
        QCOMPARE(state.balanceHistory.front().cents, qint64(100000));
        QCOMPARE(state.balanceHistory.back().cents, qint64(71000));
        QVERIFY(state.runway);
        // $300 in 30 days: $10 a day.
        QCOMPARE(state.runway->days, qint64(128));
        QCOMPARE(state.runway->balanceCents, qint64(128450));
        // With auto top-up off there is no top-up estimate.
        QCOMPARE(state.runway->autoTopUpAround, std::nullopt);
        // A failed refresh drops them with the history.
        h->server.enqueueJson(refusal("Busy"));
        testing::await(holder.refresh());
        QVERIFY(holder.state().balanceHistory.isEmpty());
        QCOMPARE(holder.state().runway, std::nullopt);
    }

    void lowBalanceWarning_data()
    {
        QTest::addColumn<QByteArray>("balance");
        QTest::addColumn<bool>("autoTopup");
        QTest::addColumn<QString>("warning");
        // At $10 a day: 50.00 lasts 5 days, 19.99 lasts 1.999 and is reported as 1, 3 lasts under
        // a day, 70.00 lasts 7 days and draws no warning, and auto top-up on silences even 5 days.
        QTest::newRow("five days left") << QByteArray("50.00") << false
                                        << QStringLiteral("Your balance lasts about 5 more days");
        QTest::newRow("one day left") << QByteArray("19.99") << false
                                      << QStringLiteral("Your balance lasts about 1 more day");
        QTest::newRow("less than a day") << QByteArray("3") << false
                                         << QStringLiteral("Your balance lasts less than a day");
        QTest::newRow("a week is enough") << QByteArray("70.00") << false << QString();
        QTest::newRow("auto top-up on") << QByteArray("50.00") << true << QString();
    }

    // Sent as a desktop notification of the "low_balance" type, once a day at
    // most, across runs of the application too.
    void lowBalanceWarning()
    {
        QFETCH(QByteArray, balance);
        QFETCH(bool, autoTopup);
        QFETCH(QString, warning);
        // The fake notifier lives for the process, so earlier rows' notifications are counted in
        // before and only the growth is checked.
        auto &notifier = forProcessLifetime<FakeDesktopNotifier>();
        DesktopNotificationService::reset();
        DesktopNotificationService::setNotifier(&notifier);
        const qsizetype before = notifier.shown().size();
        // One store is shared by both holders below, standing for preferences kept across runs of
        // the application.
        FakePreferencesStore preferences;
        QDateTime now = kNow;
        // Every request gets the same wallet built from the current now, so moving now shifts the
        // spending dates with it.
        h->server.setResponder([balance, autoTopup, &now](const RecordedRequest &) {
            return ScriptedReply::json(spendingWallet(balance, autoTopup, now));
        });
        {
            WalletNotifier holder(h->api(), &preferences);
            holder.setClock([&now] { return now; });
            testing::await(holder.load());
            // Load and refresh on the same day must still notify only once (before + 1).
            testing::await(holder.refresh());
            if (warning.isEmpty()) {
                // Without a warning nothing is attempted and no date is stored; the notifier and
                // responder are reset before returning because the harness outlives the case.
                QCOMPARE(notifier.attempts().size(), before);
                QCOMPARE(preferences.read(WalletNotifier::lowBalanceWarnedKey()), std::nullopt);
                DesktopNotificationService::setNotifier(nullptr);
                h->server.setResponder({});
                return;
            }
            QTRY_COMPARE(notifier.shown().size(), before + 1);
            const FakeDesktopNotifier::Shown shown = notifier.shown().back();
            // The payload's type is low_balance and the id is the fixed one, so a later warning
            // reuses it.
            QCOMPARE(ToastTarget::fromPayload(shown.payload).typeKey, QStringLiteral("low_balance"));
            QCOMPARE(shown.body, warning);
            QCOMPARE(shown.id, int(WalletNotifier::lowBalanceNotificationId));
        }
        {
            // The next start of the application, the same day.
            WalletNotifier holder(h->api(), &preferences);
            holder.setClock([&now] { return now; });
            // A new holder on the same store and day: its load adds no notification.
            testing::await(holder.load());
            // The next day.
            now = kNow.addDays(1);
            // A day later the warning is due again.
            testing::await(holder.refresh());
            QTRY_COMPARE(notifier.shown().size(), before + 2);
            // A second refresh the same day adds nothing, so five reads over two days made exactly
            // two attempts.
            testing::await(holder.refresh());
        }
        QCOMPARE(notifier.attempts().size(), before + 2);
        // The store keeps the date of the last warning, kNow plus one day.
        QCOMPARE(preferences.read(WalletNotifier::lowBalanceWarnedKey()), std::optional<QString>(QStringLiteral("2025-04-01")));
        DesktopNotificationService::setNotifier(nullptr);
        h->server.setResponder({});
    }

    void exportWritesTheHistoryHeld()
    {
        h->server.enqueueJson(spendingWallet("1284.50", false));
        WalletNotifier holder(h->api());
        holder.setClock([] { return kNow; });
        testing::await(holder.load());
        // The file name carries the clock's date.
        QCOMPARE(holder.exportFileName(), QStringLiteral("quorvane-transactions-2025-03-31.csv"));
        QTemporaryDir dir;
        const QString path = dir.filePath(holder.exportFileName());
        const ExportOutcome written = holder.exportCsv(path);
        QCOMPARE(written.kind, ExportOutcome::Kind::written);
        // One row per transaction; 32 CRLF line ends are the 31 rows plus one more line, the
        // header.
        QCOMPARE(written.rows, 31);
        QCOMPARE(written.path, path);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll().count("\r\n"), 32);
        QCOMPARE(exportMessage(written, QStringLiteral("transactions")),
                 QStringLiteral("Exported 31 transactions to ") + path);

        // A path inside a folder that does not exist fails without creating the file, and the
        // message starts with the failure prefix.
        const QString nowhere = dir.filePath(QStringLiteral("gone/history.csv"));
        const ExportOutcome failed = holder.exportCsv(nowhere);
        QCOMPARE(failed.kind, ExportOutcome::Kind::failed);
        QVERIFY(!failed.failure.isEmpty());
        QVERIFY(!QFile::exists(nowhere));
        QVERIFY(exportMessage(failed, QStringLiteral("transactions")).startsWith(QStringLiteral("Could not export: ")));
    }

    void olderFailedLoadArrivingLastPublishesNothing()
    {
        ScriptedReply slow = ScriptedReply::json(R"({"success":false,"data":{"message":"Busy"}})");
        // The delayed failure lets the later refresh answer first.
        slow.delayMs = 400;
        h->server.enqueue(slow);
        h->server.enqueueJson(ok(R"({"balance":8})"));
        WalletNotifier holder(h->api());
        QCoro::Task<void> first = holder.load();
        QTRY_COMPARE(h->server.requestCount(), qsizetype(1));
        testing::await(holder.refresh());
        testing::await(std::move(first));
        // The overtaken failed load leaves the refresh's loaded state and its 800 cents.
        QCOMPARE(holder.state().status, LoadingStatus::loaded);
        QCOMPARE(holder.state().mainBalanceCents, qint64(800));
    }
};

// Runs the test object under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestWalletNotifier)
#include "tst_wallet_notifier.moc"
