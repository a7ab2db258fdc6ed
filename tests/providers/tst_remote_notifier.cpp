#include "providers/remote_notifier.h"
#include "models/payment_card.h"
#include "fakes/process_lifetime.h"
#include "support/test_helpers.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTest>

using namespace quorvane;
using namespace quorvane::testing;

namespace {

struct ProbeState
{
    LoadingStatus status = LoadingStatus::initial;
    std::optional<QString> error;
    // The store's currency, standing in for any record a holder reads.
    QString currency;
    // Carried over by loads and refreshes, as some holders' flags are.
    int carried = 0;
    bool busy = false;
    // Changes of their own kind, each shown apart.
    bool twoFactorBusy = false;
    bool pushBusy = false;
    std::optional<bool> twoFactor;
    // A part with a read of its own.
    RemotePart<QList<PaymentCard>> cards;
};

// A holder of the store's currency whose failed refresh keeps what was shown.
class ProbeHolder final : public RemoteNotifier<ProbeState, StoreSettings>
{
public:
    explicit ProbeHolder(ApiService api)
        : RemoteNotifier(std::move(api), [](const ApiService &service) { return service.getStoreSettings(); })
    {
    }

    void setCarried(int value)
    {
        ProbeState next = state();
        next.carried = value;
        publish(next);
    }

    // A change: the name goes to the backend; once accepted, the holder takes
    // the new currency at once and older reads may no longer publish.
    QCoro::Task<std::optional<QString>> rename(QString name, QString currency)
    {
        QPointer<ProbeHolder> self(this);
        auto running = busy();
        auto sent = attempt(api(), [name](const ApiService &service) { return service.updateStoreName(name); });
        const std::optional<QString> failure = co_await std::move(sent);
        if (self && !failure) {
            supersedeReads();
            ProbeState next = state();
            next.currency = currency;
            publish(next);
        }
        co_return failure;
    }

    // A change after which the record is read afresh; hands back the
    // change's failure, or the fresh read's.
    QCoro::Task<std::optional<QString>> renameAndRead(QString name)
    {
        QPointer<ProbeHolder> self(this);
        auto sent = attempt(api(), [name](const ApiService &service) { return service.updateStoreName(name); });
        std::optional<QString> failure = co_await std::move(sent);
        if (!self || failure)
            co_return failure;
        auto reading = readAfterChange();
        co_return co_await std::move(reading);
    }

    // A change whose answer is the confirmed value.
    QCoro::Task<std::optional<QString>> setTwoFactor(bool enabled)
    {
        QPointer<ProbeHolder> self(this);
        auto running = busy(&ProbeState::twoFactorBusy);
        auto sent = attemptValue(api(), [enabled](const ApiService &service) { return service.updateTwoFactor(enabled); });
        const Attempted<bool> answer = co_await std::move(sent);
        if (self && answer.succeeded()) {
            ProbeState next = state();
            next.twoFactor = *answer.value;
            publish(next);
        }
        co_return answer.failed();
    }

    // A change of another kind, whose call answers nothing.
    QCoro::Task<std::optional<QString>> dismissAll()
    {
        auto running = busy(&ProbeState::pushBusy);
        auto sent = attemptValue(api(), [](const ApiService &service) { return service.dismissAllNotifications(); });
        const Attempted<Accepted> answer = co_await std::move(sent);
        co_return answer.failed();
    }

    QCoro::Task<void> loadCards()
    {
        return loadPart<QList<PaymentCard>>(&ProbeState::cards, [](const ApiService &service) { return service.getCards(); });
    }

protected:
    ProbeState loadingState(const ProbeState &current) const override
    {
        ProbeState next;
        next.status = LoadingStatus::loading;
        next.carried = current.carried;
        next.cards = current.cards;
        return next;
    }
    ProbeState loadedState(const ProbeState &current, StoreSettings settings) const override
    {
        ProbeState next;
        next.status = LoadingStatus::loaded;
        next.currency = settings.currency();
        next.carried = current.carried;
        next.cards = current.cards;
        return next;
    }
    ProbeState failedState(const ProbeState &current, const QString &error, bool wasRefresh) const override
    {
        ProbeState next = wasRefresh ? current : ProbeState{};
        next.status = LoadingStatus::error;
        next.error = error;
        next.carried = current.carried;
        next.cards = current.cards;
        return next;
    }
    void applyBusy(ProbeState &state, bool busy) const override { state.busy = busy; }
};

QByteArray store(const char *currency)
{
    return QByteArray("{\"success\":true,\"data\":{\"store_settings\":{\"currency\":\"") + currency + "\"}}}";
}

const QByteArray accepted = R"({"success":true,"data":{}})";

QByteArray cards(const char *last4)
{
    return QByteArray(R"({"success":true,"data":{"cards":[{"id":"pm_1","last4":")") + last4 + "\"}]}}";
}

ScriptedReply held(QByteArray body)
{
    ScriptedReply reply = ScriptedReply::json(std::move(body));
    reply.held = true;
    return reply;
}

} // namespace

class TestRemoteNotifier : public QObject
{
    Q_OBJECT

private:
    BackendHarness *h = nullptr;

private Q_SLOTS:
    void init()
    {
        h = &forProcessLifetime<BackendHarness>();
        h->signIn();
    }

    void hooksDecideWhatLoadsAndFailuresKeep()
    {
        h->server.enqueueJson(store("EUR"));
        h->server.enqueueJson(R"({"success":false,"data":{"message":"Down"}})");
        h->server.enqueueJson(R"({"success":false,"data":{"message":"Still down"}})");
        ProbeHolder holder(h->api());
        holder.setCarried(7);
        QList<ProbeState> seen;
        connect(&holder, &StateHolder::changed, this, [&] { seen << holder.state(); });

        await(holder.load());
        QCOMPARE(seen.size(), 2);
        QCOMPARE(seen[0].status, LoadingStatus::loading);
        QCOMPARE(seen[0].carried, 7);
        QCOMPARE(holder.state().currency, QStringLiteral("EUR"));

        // This holder's failed refresh keeps the currency; its failed load does not.
        await(holder.refresh());
        QCOMPARE(holder.state().status, LoadingStatus::error);
        QCOMPARE(holder.state().error.value_or(QString()), QStringLiteral("Down"));
        QCOMPARE(holder.state().currency, QStringLiteral("EUR"));
        await(holder.load());
        QCOMPARE(holder.state().error.value_or(QString()), QStringLiteral("Still down"));
        QVERIFY(holder.state().currency.isEmpty());
        QCOMPARE(holder.state().carried, 7);
    }

    // Three reads answered in the reverse order: only the newest publishes.
    void onlyTheNewestReadPublishes()
    {
        h->server.setResponder([](const RecordedRequest &request) {
            Q_UNUSED(request);
            return ScriptedReply::json(accepted);
        });
        ScriptedReply first = ScriptedReply::json(store("AAA"));
        first.delayMs = 400;
        ScriptedReply second = ScriptedReply::json(store("BBB"));
        second.delayMs = 200;
        h->server.enqueue(first);
        h->server.enqueue(second);
        h->server.enqueueJson(store("CCC"));
        ProbeHolder holder(h->api());
        QList<QString> published;
        connect(&holder, &StateHolder::changed, this, [&] { published << holder.state().currency; });
        auto a = holder.load();
        QTRY_COMPARE(h->server.requestCount(), qsizetype(1));
        auto b = holder.refresh();
        QTRY_COMPARE(h->server.requestCount(), qsizetype(2));
        await(holder.refresh());
        await(std::move(b));
        await(std::move(a));
        QCOMPARE(published, (QList<QString>{QString(), QStringLiteral("CCC")}));
    }

    // A change the backend confirms wins over a read that started before it.
    void aConfirmedChangeSupersedesEarlierReads()
    {
        ScriptedReply slowRead = ScriptedReply::json(store("OLD"));
        slowRead.delayMs = 400;
        h->server.enqueue(slowRead);
        h->server.enqueueJson(accepted);
        ProbeHolder holder(h->api());
        auto read = holder.refresh();
        QTRY_COMPARE(h->server.requestCount(), qsizetype(1));
        QVERIFY(!await(holder.rename(QStringLiteral("Shop"), QStringLiteral("NEW"))));
        await(std::move(read));
        QCOMPARE(holder.state().currency, QStringLiteral("NEW"));
    }

    // Overlapping changes keep the state busy until the last one ends, failed or not.
    void busyCountsOverlappingChanges()
    {
        ScriptedReply slowRefusal = ScriptedReply::json(R"({"success":false,"data":{"message":"Taken"}})");
        slowRefusal.delayMs = 400;
        h->server.enqueue(slowRefusal);
        h->server.enqueueJson(accepted);
        ProbeHolder holder(h->api());
        auto first = holder.rename(QStringLiteral("One"), QStringLiteral("ONE"));
        QVERIFY(holder.state().busy);
        auto second = holder.rename(QStringLiteral("Two"), QStringLiteral("TWO"));
        QCOMPARE(holder.busyCount(), 2);
        QVERIFY(!await(std::move(second)));
        QVERIFY(holder.state().busy);
        QCOMPARE(await(std::move(first)).value_or(QString()), QStringLiteral("Taken"));
        QVERIFY(!holder.state().busy);
        QCOMPARE(holder.busyCount(), 0);
        QCOMPARE(holder.state().currency, QStringLiteral("TWO"));
    }

    // After a confirmed change the record is read as a read started then:
    // reads started before publish nothing, and of two changes the record
    // read last stays, whichever change was sent first.
    void readsAfterAChangeAreTheNewest()
    {
        ProbeHolder holder(h->api());
        ScriptedReply read = ScriptedReply::json(store("OLD"));
        read.held = true;
        h->server.enqueue(read);
        auto refreshing = holder.refresh();
        QTRY_COMPARE(h->server.heldCount(), qsizetype(1));
        // The first change is accepted at once; its fresh read is held.
        h->server.enqueueJson(accepted);
        ScriptedReply firstRead = ScriptedReply::json(store("FIRST"));
        firstRead.held = true;
        h->server.enqueue(firstRead);
        auto first = holder.renameAndRead(QStringLiteral("One"));
        QTRY_COMPARE(h->server.heldCount(), qsizetype(2));
        h->server.enqueueJson(accepted);
        h->server.enqueueJson(store("SECOND"));
        QVERIFY(!await(holder.renameAndRead(QStringLiteral("Two"))));
        QCOMPARE(holder.state().currency, QStringLiteral("SECOND"));
        h->server.releaseHeld(1);
        QVERIFY(!await(std::move(first)));
        h->server.releaseHeld(0);
        await(std::move(refreshing));
        QCOMPARE(holder.state().currency, QStringLiteral("SECOND"));

        // A fresh read that fails is handed back and publishes nothing.
        h->server.enqueueJson(accepted);
        h->server.enqueueJson(R"({"success":false,"data":{"message":"Read failed"}})");
        QList<ProbeState> seen;
        connect(&holder, &StateHolder::changed, this, [&] { seen << holder.state(); });
        QCOMPARE(await(holder.renameAndRead(QStringLiteral("Three"))).value_or(QString()), QStringLiteral("Read failed"));
        QVERIFY(seen.isEmpty());
        QCOMPARE(holder.state().currency, QStringLiteral("SECOND"));
    }

    // Kinds of change with a flag of their own: each flag follows its own
    // kind, and survives reads published meanwhile.
    void flaggedChangesShowApart()
    {
        h->server.enqueue(held(R"({"success":true,"data":{"two_factor_enabled":true}})"));
        h->server.enqueue(held(accepted));
        h->server.enqueue(held(store("EUR")));
        ProbeHolder holder(h->api());
        auto twoFactor = holder.setTwoFactor(true);
        QTRY_COMPARE(h->server.requestCount(), qsizetype(1));
        auto other = holder.dismissAll();
        QTRY_COMPARE(h->server.requestCount(), qsizetype(2));
        auto read = holder.refresh();
        QTRY_COMPARE(h->server.heldCount(), qsizetype(3));
        QVERIFY(holder.state().twoFactorBusy);
        QVERIFY(holder.state().pushBusy);
        QVERIFY(!holder.state().busy);
        QCOMPARE(holder.busyCount(), 0);
        QCOMPARE(holder.busyCount(&ProbeState::twoFactorBusy), 1);

        // The read's state is built afresh: the flags of changes still running stay.
        h->server.releaseHeld(2);
        await(std::move(read));
        QCOMPARE(holder.state().currency, QStringLiteral("EUR"));
        QVERIFY(holder.state().twoFactorBusy);
        QVERIFY(holder.state().pushBusy);

        h->server.releaseHeld(1);
        QVERIFY(!await(std::move(other)));
        QVERIFY(holder.state().twoFactorBusy);
        QVERIFY(!holder.state().pushBusy);
        h->server.releaseHeld(0);
        QVERIFY(!await(std::move(twoFactor)));
        QVERIFY(!holder.state().twoFactorBusy);
        QCOMPARE(holder.state().twoFactor, std::optional<bool>(true));
    }

    // attemptValue hands back the backend's value, or the refusal's text and no value.
    void attemptValueHandsBackTheAnswerOrTheFailure()
    {
        h->server.enqueueJson(R"({"success":true,"data":{"two_factor_enabled":false}})");
        h->server.enqueueJson(R"({"success":false,"data":{"message":"Not now"}})");
        ProbeHolder holder(h->api());
        QVERIFY(!await(holder.setTwoFactor(true)));
        QCOMPARE(holder.state().twoFactor, std::optional<bool>(false));
        QCOMPARE(await(holder.setTwoFactor(true)).value_or(QString()), QStringLiteral("Not now"));
        QCOMPARE(holder.state().twoFactor, std::optional<bool>(false));
        QVERIFY(!holder.state().twoFactorBusy);
    }

    // A part's reads: only the newest publishes, whatever the answers' order,
    // and the holder's main reads neither overtake them nor are overtaken.
    void partReadsKeepAnOrderOfTheirOwn()
    {
        h->server.enqueue(held(cards("1111")));
        h->server.enqueue(held(store("EUR")));
        h->server.enqueue(held(cards("2222")));
        ProbeHolder holder(h->api());
        auto older = holder.loadCards();
        QTRY_COMPARE(h->server.requestCount(), qsizetype(1));
        QCOMPARE(holder.state().cards.status, LoadingStatus::loading);
        auto main = holder.refresh();
        QTRY_COMPARE(h->server.requestCount(), qsizetype(2));
        auto newer = holder.loadCards();
        QTRY_COMPARE(h->server.heldCount(), qsizetype(3));

        h->server.releaseHeld(2);
        await(std::move(newer));
        QCOMPARE(holder.state().cards.status, LoadingStatus::loaded);
        QCOMPARE(holder.state().cards.value.size(), qsizetype(1));
        QCOMPARE(holder.state().cards.value.first().last4(), QStringLiteral("2222"));
        // The main read, started before the newer card read, still publishes
        // and keeps the cards.
        h->server.releaseHeld(1);
        await(std::move(main));
        QCOMPARE(holder.state().currency, QStringLiteral("EUR"));
        QCOMPARE(holder.state().cards.value.first().last4(), QStringLiteral("2222"));
        // The older card read answers last and publishes nothing.
        h->server.releaseHeld(0);
        await(std::move(older));
        QCOMPARE(holder.state().cards.value.first().last4(), QStringLiteral("2222"));

        h->server.enqueueJson(R"({"success":false,"data":{"message":"No cards today"}})");
        await(holder.loadCards());
        QCOMPARE(holder.state().cards.status, LoadingStatus::error);
        QVERIFY(holder.state().cards.value.isEmpty());
        QCOMPARE(holder.state().cards.error.value_or(QString()), QStringLiteral("No cards today"));
        QCOMPARE(holder.state().currency, QStringLiteral("EUR"));
    }

    // A holder deleted while a read and a change run: neither touches it afterwards.
    void deletedWhileInFlight()
    {
        ScriptedReply slow = ScriptedReply::json(store("EUR"));
        slow.delayMs = 200;
        h->server.setDefaultReply(slow);
        auto *holder = new ProbeHolder(h->api());
        auto read = holder->load();
        auto change = holder->rename(QStringLiteral("Shop"), QStringLiteral("X"));
        delete holder;
        await(std::move(read));
        QVERIFY(!await(std::move(change)));
        h->server.setDefaultReply(ScriptedReply::json(accepted));
    }
};

QTEST_GUILESS_MAIN(TestRemoteNotifier)
#include "tst_remote_notifier.moc"
