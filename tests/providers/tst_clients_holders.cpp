// The client list and client detail holders: what each operation publishes,
// what it sends, and that only the newest request publishes when answers
// arrive out of order.
#include "providers/client_detail_provider.h"
#include "providers/clients_provider.h"
#include "fakes/process_lifetime.h"
#include "support/test_helpers.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace quorvane;
using namespace quorvane::testing;

namespace {

// Sentinel that fieldOf returns when a request lacks a field, so a missing field can be compared
// like any other value; it also serves as the byQuery key for list requests that send no search.
const QString kNoField = QStringLiteral("<none>");

// Decodes each C string as UTF-8, so data rows can write texts({"Ann", "Bo"}) instead of one
// QStringLiteral per item.
QStringList texts(std::initializer_list<const char *> items)
{
    QStringList out;
    for (const char *item : items)
        out << QString::fromUtf8(item);
    return out;
}

// A successful list answer whose ids count up from 1 in input order, so {"Ann", "Bo"} gives ids 1
// and 2 and an empty list gives "clients":[]; names are pasted in as they are, so they must hold
// no quote or backslash.
QByteArray clientList(const QStringList &names)
{
    QByteArray items;
    int id = 1;
    for (const QString &name : names) {
        if (!items.isEmpty())
            items += ',';
        items += "{\"id\":" + QByteArray::number(id++) + ",\"name\":\"" + name.toUtf8() + "\",\"email\":\"a@b.c\"}";
    }
    return "{\"success\":true,\"data\":{\"clients\":[" + items + "]}}";
}

// A refused answer; the list and detail rows expect its message to come back as the holder's error
// text, e.g. refusal("No access") ends as the error "No access".
QByteArray refusal(const QByteArray &message)
{
    return "{\"success\":false,\"data\":{\"message\":\"" + message + "\"}}";
}

// The value of a form field of a request, or kNoField.
QString fieldOf(const RecordedRequest &request, const QString &name)
{
    // The first matching key wins, so a field sent twice reads as its first value.
    for (const auto &[key, value] : request.formFields()) {
        if (key == name)
            return value;
    }
    return kNoField;
}

// Keeps the order the state holds, so comparisons check the order as well as the names.
QStringList namesOf(const ClientsState &state)
{
    QStringList names;
    for (const Client &client : state.clients)
        names << client.name();
    return names;
}

// Runs "load", "refresh", "search:<query>" on the holder.
QCoro::Task<void> run(ClientsNotifier &holder, const QString &op)
{
    // Any op other than "load" or "refresh" is taken as a search; the prefix is cut by length
    // only, so "search:  an " passes "  an " untrimmed and "search:" passes an empty query.
    if (op == u"load")
        return holder.load();
    if (op == u"refresh")
        return holder.refresh();
    return holder.search(op.mid(QStringLiteral("search:").size()));
}

// A reply for the `search` field a list request carries, slow or quick.
ScriptedReply replyFor(const QHash<QString, QPair<QByteArray, int>> &byQuery, const RecordedRequest &request)
{
    // A query not in the table is answered at once with an empty list; a request with no search
    // field looks up kNoField, which is how unfiltered loads and refreshes get their own answer.
    const auto [body, delayMs] = byQuery.value(fieldOf(request, QStringLiteral("search")),
                                               qMakePair(clientList({}), 0));
    ScriptedReply reply = ScriptedReply::json(body);
    reply.delayMs = delayMs;
    return reply;
}

// The client sits under "client" and the services beside it; services is raw JSON text, so cases
// can pass malformed entries such as "[3]".
QByteArray detailAnswer(qint64 id, const QByteArray &name, const QByteArray &services)
{
    return "{\"success\":true,\"data\":{\"client\":{\"id\":" + QByteArray::number(id) + ",\"name\":\"" + name
        + "\"},\"services\":" + services + "}}";
}

} // namespace

// Drives ClientsNotifier and ClientDetailNotifier against a scripted backend, checking the
// statuses each operation publishes, the form fields its requests carry and the state it leaves
// behind.
class TestClientsHolders : public QObject
{
    Q_OBJECT

private:
    // Each case gets its own backend; they stay for the whole run, since a
    // slow answer may still arrive after its case.
    BackendHarness *h = nullptr;

private Q_SLOTS:
    // Runs before every row, so each holder is built from a signed-in harness.
    void init()
    {
        h = &forProcessLifetime<BackendHarness>();
        h->signIn();
    }

    // Earlier operations set the scene (each answered in turn); the last one is
    // watched: what it publishes, what it sends and where it leaves the state.
    void listTransitions_data()
    {
        // All ops but the last are run unwatched; answers are queued one per op and consumed in
        // order.
        QTest::addColumn<QStringList>("ops");
        QTest::addColumn<QList<QByteArray>>("answers");
        // The statuses published by the last op only, in order.
        QTest::addColumn<QList<LoadingStatus>>("published");
        // The search field of the last request, or kNoField when none was sent.
        QTest::addColumn<QString>("searchSent");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("searchQuery");
        // An empty error means none is expected, "*" means any non-empty message, and any other
        // text must match exactly.
        QTest::addColumn<QString>("error");

        const auto loading = LoadingStatus::loading;
        const auto loaded = LoadingStatus::loaded;
        const auto error = LoadingStatus::error;
        const QByteArray two = clientList({QStringLiteral("Ann"), QStringLiteral("Bo")});
        const QByteArray one = clientList({QStringLiteral("Ann")});

        QTest::newRow("load") << texts({"load"}) << QList<QByteArray>{two} << QList<LoadingStatus>{loading, loaded}
                              << kNoField << texts({"Ann", "Bo"}) << "" << "";
        // A search publishes no loading status, only loaded, so the earlier list stays on screen
        // until the answer arrives.
        QTest::newRow("search keeps the list until the answer")
            << texts({"load", "search:an"}) << QList<QByteArray>{two, one} << QList<LoadingStatus>{loaded} << "an"
            << texts({"Ann"}) << "an" << "";
        QTest::newRow("search is trimmed")
            << texts({"search:  an "}) << QList<QByteArray>{one} << QList<LoadingStatus>{loaded} << "an"
            << texts({"Ann"}) << "an" << "";
        // An empty query sends no search field and clears the state's query, giving the full list.
        QTest::newRow("empty search sends no field")
            << texts({"search:an", "search:"}) << QList<QByteArray>{one, two} << QList<LoadingStatus>{loaded}
            << kNoField << texts({"Ann", "Bo"}) << "" << "";
        QTest::newRow("refresh repeats the search")
            << texts({"search:an", "refresh"}) << QList<QByteArray>{one, one} << QList<LoadingStatus>{loaded} << "an"
            << texts({"Ann"}) << "an" << "";
        QTest::newRow("load after a search is unfiltered")
            << texts({"search:an", "load"}) << QList<QByteArray>{one, two} << QList<LoadingStatus>{loading, loaded}
            << kNoField << texts({"Ann", "Bo"}) << "" << "";
        QTest::newRow("load refused") << texts({"load"}) << QList<QByteArray>{refusal("No access")}
                                      << QList<LoadingStatus>{loading, error} << kNoField << QStringList() << ""
                                      << "No access";
        // The field "ann" is sent, yet after the refusal both the list and the stored query are
        // empty.
        QTest::newRow("failed search drops list and query")
            << texts({"search:an", "search:ann"}) << QList<QByteArray>{one, refusal("Busy")}
            << QList<LoadingStatus>{error} << "ann" << QStringList() << "" << "Busy";
        // Because the failure dropped the query, the refresh is sent without a search field.
        QTest::newRow("refresh after a failure is unfiltered")
            << texts({"search:an", "search:ann", "refresh"}) << QList<QByteArray>{one, refusal("Busy"), two}
            << QList<LoadingStatus>{loaded} << kNoField << texts({"Ann", "Bo"}) << "" << "";
        // One entry with a numeric name makes the whole answer fail rather than the other entries
        // being kept.
        QTest::newRow("a name that is a number fails the whole list")
            << texts({"load"}) << QList<QByteArray>{"{\"success\":true,\"data\":{\"clients\":[{\"id\":1,\"name\":\"A\"},{\"id\":2,\"name\":123}]}}"}
            << QList<LoadingStatus>{loading, error} << kNoField << QStringList() << "" << "*";
        QTest::newRow("no clients list") << texts({"load"}) << QList<QByteArray>{"{\"success\":true,\"data\":{}}"}
                                         << QList<LoadingStatus>{loading, error} << kNoField << QStringList() << ""
                                         << "*";
    }

    void listTransitions()
    {
        QFETCH(QStringList, ops);
        QFETCH(QList<QByteArray>, answers);
        QFETCH(QList<LoadingStatus>, published);
        QFETCH(QString, searchSent);
        QFETCH(QStringList, names);
        QFETCH(QString, searchQuery);
        QFETCH(QString, error);
        // Queued up front, so every op, including the watched one, finds its answer waiting.
        for (const QByteArray &answer : answers)
            h->server.enqueueJson(answer);
        ClientsNotifier holder(h->api());
        // The scene-setting ops are awaited before the handler is connected, so their signals are
        // not recorded.
        for (qsizetype i = 0; i + 1 < ops.size(); ++i)
            await(run(holder, ops[i]));
        QList<LoadingStatus> seen;
        // Captures the status at each change signal, since the state may change again before the
        // test looks at it.
        connect(&holder, &StateHolder::changed, this, [&] { seen << holder.state().status; });
        await(run(holder, ops.last()));

        QCOMPARE(seen, published);
        // One request per op proves no op was skipped or sent twice.
        QCOMPARE(h->server.requestCount(), ops.size());
        QCOMPARE(fieldOf(h->server.lastRequest(), QStringLiteral("action")), QStringLiteral("quorvane_mobile_clients"));
        QCOMPARE(fieldOf(h->server.lastRequest(), QStringLiteral("search")), searchSent);
        QCOMPARE(namesOf(holder.state()), names);
        QCOMPARE(holder.state().searchQuery, searchQuery);
        // Three cases follow the error column's convention: no error, any non-empty error, or the
        // exact message.
        if (error.isEmpty())
            QVERIFY(!holder.state().error);
        else if (error == u"*")
            QVERIFY(holder.state().error && !holder.state().error->isEmpty());
        else
            QCOMPARE(holder.state().error.value_or(QString()), error);
    }

    // Two list requests overlap and the first one started answers last: only
    // the newer one publishes, labelled with the query it sent.
    void olderListAnswerArrivingLastPublishesNothing_data()
    {
        // first is started and left waiting on a slow answer; second starts after first's request
        // has reached the server and is answered at once.
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QByteArray>("firstAnswer");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("searchQuery");

        // Names unlike "Abc" and "All", so if this late answer published, the names would show it.
        const QByteArray many = clientList({QStringLiteral("Abe"), QStringLiteral("Abby"), QStringLiteral("Bo")});
        QTest::newRow("ab after abc") << "search:ab" << "search:abc" << many << texts({"Abc"}) << "abc";
        QTest::newRow("unfiltered load after a search") << "load" << "search:abc" << many << texts({"Abc"}) << "abc";
        // Reversed case: the slow answer is the search's own, and the load that follows gets
        // "All".
        QTest::newRow("search after a load") << "search:abc" << "load" << clientList({QStringLiteral("Abc")})
                                             << texts({"All"}) << "";
        QTest::newRow("refresh after a newer search") << "refresh" << "search:abc" << many << texts({"Abc"}) << "abc";
        QTest::newRow("failure after a newer search") << "search:ab" << "search:abc" << refusal("Busy")
                                                      << texts({"Abc"}) << "abc";
    }

    void olderListAnswerArrivingLastPublishesNothing()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QByteArray, firstAnswer);
        QFETCH(QStringList, names);
        QFETCH(QString, searchQuery);
        // Cuts the seven characters of "search:"; load and refresh send no search field, so their
        // key is kNoField.
        const QString firstQuery = first.startsWith(u"search:") ? first.mid(7) : kNoField;
        QHash<QString, QPair<QByteArray, int>> byQuery;
        byQuery.insert(QStringLiteral("abc"), qMakePair(clientList({QStringLiteral("Abc")}), 0));
        byQuery.insert(kNoField, qMakePair(clientList({QStringLiteral("All")}), 0));
        // Inserted last so it replaces the entry above for the same key, e.g. for first "load" the
        // kNoField answer becomes `many` with an 800 ms delay.
        byQuery.insert(firstQuery, qMakePair(firstAnswer, 800));
        // The responder holds its own copy of the table, so it stays valid after the test returns.
        h->server.setResponder([byQuery](const RecordedRequest &request) { return replyFor(byQuery, request); });

        ClientsNotifier holder(h->api());
        // Started without awaiting; the QTRY waits until its request has reached the server, so
        // the second request is sent after it.
        QCoro::Task<void> slow = run(holder, first);
        QTRY_COMPARE(h->server.requestCount(), qsizetype(1));
        await(run(holder, second));
        QCOMPARE(namesOf(holder.state()), names);
        QCOMPARE(holder.state().searchQuery, searchQuery);

        // Created only after the second request has settled, so the spy counts only what the slow
        // answer publishes.
        QSignalSpy spy(&holder, &StateHolder::changed);
        await(std::move(slow));
        QCOMPARE(spy.count(), 0);
        // Still loaded: the late answer shows neither a loading status nor an error, including in
        // the refusal row.
        QCOMPARE(holder.state().status, LoadingStatus::loaded);
        QCOMPARE(namesOf(holder.state()), names);
        QCOMPARE(holder.state().searchQuery, searchQuery);
    }

    void detailLoads_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<LoadingStatus>("status");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("services");

        // The two services carry their type under different keys, "service_type" and "type", and
        // the expected list shows both are read.
        const QByteArray services = R"([{"id":1,"service_type":"web_hosting","status":"Installing"},{"id":2,"type":"alpha_beta"}])";
        QTest::newRow("wrapped") << detailAnswer(7, "Ann", services) << LoadingStatus::loaded << "Ann"
                                 << texts({"web_hosting", "alpha_beta"});
        QTest::newRow("flat record, no services")
            << QByteArray(R"({"success":true,"data":{"id":7,"name":"Flat"}})") << LoadingStatus::loaded << "Flat"
            << QStringList();
        // The name column is unused for error rows, since the client is expected to be absent.
        QTest::newRow("refused") << refusal("Client not found.") << LoadingStatus::error << "" << QStringList();
        // Both requests get the same answer: one read fails, the other succeeds.
        QTest::newRow("service not an object") << detailAnswer(7, "Ann", "[3]") << LoadingStatus::error << "" << QStringList();
        // A client that is a number instead of an object is a failure even though the services
        // list is empty and valid.
        QTest::newRow("client not an object")
            << QByteArray(R"({"success":true,"data":{"client":5,"services":[]}})") << LoadingStatus::error << ""
            << QStringList();
    }

    void detailLoads()
    {
        QFETCH(QByteArray, answer);
        QFETCH(LoadingStatus, status);
        QFETCH(QString, name);
        QFETCH(QStringList, services);
        // Every request gets this same body, so the client read and the services read both parse
        // it.
        h->server.setDefaultReply(ScriptedReply::json(answer));
        ClientDetailNotifier holder(h->api());
        QList<ClientDetailState> seen;
        connect(&holder, &StateHolder::changed, this, [&] { seen << holder.state(); });
        await(holder.load(7));

        // Exactly two publishes, loading and then the outcome, even though two requests are made.
        QCOMPARE(seen.size(), 2);
        QCOMPARE(seen[0].status, LoadingStatus::loading);
        // The loading state already names the new client and shows no client or services.
        QCOMPARE(seen[0].clientId, std::optional<qint64>(7));
        QVERIFY(!seen[0].client && seen[0].services.isEmpty());
        // The client and its services: two requests of the same action for the same client.
        QCOMPARE(h->server.requestCount(), qsizetype(2));
        for (const RecordedRequest &request : h->server.requests()) {
            QCOMPARE(fieldOf(request, QStringLiteral("action")), QStringLiteral("quorvane_mobile_client_detail"));
            QCOMPARE(fieldOf(request, QStringLiteral("client_id")), QStringLiteral("7"));
        }
        const ClientDetailState &state = holder.state();
        QCOMPARE(state.status, status);
        QCOMPARE(state.clientId, std::optional<qint64>(7));
        QStringList types;
        // For error rows the expected list is empty, so this also checks that a failure clears the
        // services.
        for (const Service &service : state.services)
            types << service.serviceType();
        QCOMPARE(types, services);
        if (status == LoadingStatus::loaded) {
            QCOMPARE(state.client->name(), name);
            QVERIFY(!state.error);
        } else {
            QVERIFY(!state.client);
            QVERIFY(state.error && !state.error->isEmpty());
        }
    }

    // The client and its services are asked for together (both requests wait
    // on the server before either is answered), and whichever answers first,
    // a failure of the client is the one shown: the services' failure only
    // when the client read succeeded. The two requests are alike, so each gets
    // the same body, and both answering orders are tried.
    void detailFailureNamesTheClientsFirst_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("answeredFirst");
        QTest::addColumn<QString>("error");

        // The client is a number and the only service is a number, so both reads fail.
        const QByteArray bothBad = R"({"success":true,"data":{"client":5,"services":[3]}})";
        const QByteArray servicesBad = detailAnswer(7, "Ann", "[3]");
        const QByteArray clientBad = R"({"success":true,"data":{"client":5,"services":[]}})";
        const QString notARecord = QStringLiteral("Unexpected response from server: a record is not an object");
        const QString notAService =
            QStringLiteral("Unexpected response from server: an entry of \"services\" is not an object");
        // answeredFirst is the index of the held request released first; both orders give the
        // client's message.
        QTest::newRow("both fail, first to arrive answered first") << bothBad << 0 << notARecord;
        QTest::newRow("both fail, second to arrive answered first") << bothBad << 1 << notARecord;
        QTest::newRow("only the services fail") << servicesBad << 1 << notAService;
        QTest::newRow("only the client fails") << clientBad << 1 << notARecord;
    }

    void detailFailureNamesTheClientsFirst()
    {
        QFETCH(QByteArray, answer);
        QFETCH(int, answeredFirst);
        QFETCH(QString, error);
        // A held reply is not sent until the test releases it.
        ScriptedReply held = ScriptedReply::json(answer);
        held.held = true;
        h->server.setDefaultReply(held);
        ClientDetailNotifier holder(h->api());
        QList<ClientDetailState> seen;
        connect(&holder, &StateHolder::changed, this, [&] { seen << holder.state(); });
        QCoro::Task<void> loading = holder.load(7);
        // Waiting for two held requests shows both were sent before either was answered.
        QTRY_COMPARE(h->server.heldCount(), qsizetype(2));
        // The second call uses index 0 and is expected to release whichever held reply remains.
        h->server.releaseHeld(answeredFirst);
        h->server.releaseHeld(0);
        await(std::move(loading));

        // Loading and then a single error, with nothing published between the two answers.
        QCOMPARE(seen.size(), 2);
        const ClientDetailState &state = holder.state();
        QCOMPARE(state.status, LoadingStatus::error);
        QCOMPARE(state.error.value_or(QString()), error);
        QCOMPARE(state.clientId, std::optional<qint64>(7));
        // The failure clears both the client and its services while keeping the client id.
        QVERIFY(!state.client && state.services.isEmpty());
    }

    // A plain refresh reads the client loaded last again, without a loading
    // state in between, and its failure still names that client.
    void detailRefreshRereadsTheLastClient()
    {
        // Two answers per read, client and services: load(7), load(9), then the refresh's pair of
        // refusals.
        h->server.enqueueJson(detailAnswer(7, "Seven", "[]"));
        h->server.enqueueJson(detailAnswer(7, "Seven", "[]"));
        h->server.enqueueJson(detailAnswer(9, "Nine", "[]"));
        h->server.enqueueJson(detailAnswer(9, "Nine", "[]"));
        h->server.enqueueJson(refusal("Gone"));
        h->server.enqueueJson(refusal("Gone"));
        ClientDetailNotifier holder(h->api());
        await(holder.load(7));
        await(holder.load(9));
        QList<LoadingStatus> seen;
        connect(&holder, &StateHolder::changed, this, [&] { seen << holder.state().status; });
        // Watched only from here, so the earlier loads' statuses are not recorded.
        await(holder.refresh());

        // The refresh goes straight to error, with no loading status first.
        QCOMPARE(seen, QList<LoadingStatus>{LoadingStatus::error});
        QCOMPARE(h->server.requestCount(), qsizetype(6));
        // The refresh re-reads 9, the last client loaded, not 7.
        QCOMPARE(fieldOf(h->server.lastRequest(), QStringLiteral("client_id")), QStringLiteral("9"));
        QCOMPARE(holder.state().error.value_or(QString()), QStringLiteral("Gone"));
        QCOMPARE(holder.state().clientId, std::optional<qint64>(9));
    }

    // Client 7's screen, then client 9's: 7's answer arriving last (success or
    // failure) must not replace 9.
    void olderDetailAnswerArrivingLastPublishesNothing_data()
    {
        QTest::addColumn<QByteArray>("sevenAnswer");
        QTest::newRow("success") << detailAnswer(7, "Seven", "[]");
        QTest::newRow("failure") << refusal("Gone");
    }

    void olderDetailAnswerArrivingLastPublishesNothing()
    {
        QFETCH(QByteArray, sevenAnswer);
        // Both of client 7's requests are answered after 800 ms; any other request gets client 9
        // with a single "vps" service.
        h->server.setResponder([sevenAnswer](const RecordedRequest &request) {
            if (fieldOf(request, QStringLiteral("client_id")) == u"7") {
                ScriptedReply reply = ScriptedReply::json(sevenAnswer);
                reply.delayMs = 800;
                return reply;
            }
            return ScriptedReply::json(detailAnswer(9, "Nine", R"([{"service_type":"vps"}])"));
        });
        ClientDetailNotifier holder(h->api());
        QCoro::Task<void> seven = holder.load(7);
        // Waits until both of 7's requests have been sent before starting 9.
        QTRY_COMPARE(h->server.requestCount(), qsizetype(2));
        await(holder.load(9));
        QCOMPARE(holder.state().clientId, std::optional<qint64>(9));
        QCOMPARE(holder.state().client->name(), QStringLiteral("Nine"));

        QSignalSpy spy(&holder, &StateHolder::changed);
        await(std::move(seven));
        QCOMPARE(spy.count(), 0);
        QCOMPARE(holder.state().status, LoadingStatus::loaded);
        QCOMPARE(holder.state().clientId, std::optional<qint64>(9));
        QCOMPARE(holder.state().client->name(), QStringLiteral("Nine"));
        // One service shows 9's services were not replaced by 7's late answer.
        QCOMPARE(holder.state().services.size(), 1);
    }

    // The export reads every page the backend gives for the search the list
    // answers, however the backend pages (or does not).
    void exportReadsEveryPage_data()
    {
        // A pageSize of 0 means the backend returns every match on every page.
        QTest::addColumn<int>("pageSize");
        QTest::addColumn<bool>("sendsTotal");
        QTest::addColumn<int>("matches");
        // Pages start at 1, so a failingPage of 0 means no page fails.
        QTest::addColumn<int>("failingPage");
        QTest::addColumn<int>("requests");
        // A rows value of -1 means the export is expected to fail.
        QTest::addColumn<int>("rows");
        // Five matches in pages of two give pages of 2, 2 and 1, so three requests.
        QTest::newRow("pages of two") << 2 << true << 5 << 0 << 3 << 5;
        // After two pages the total of 4 is reached, so no empty third page is asked for.
        QTest::newRow("an exact number of pages") << 2 << true << 4 << 0 << 2 << 4;
        // Page 1 already brings all 3 matches, equal to the total, so one request is enough.
        QTest::newRow("a backend that does not page") << 0 << true << 3 << 0 << 1 << 3;
        // Without a total, the page that brings nothing new ends the reading.
        QTest::newRow("no total, no paging") << 0 << false << 3 << 0 << 2 << 3;
        // Pages 1 and 2 bring 2 and 1 matches; page 3 comes back empty and ends the reading,
        // making 3 requests.
        QTest::newRow("no total, pages of two") << 2 << false << 3 << 0 << 3 << 3;
        // A total of 0 on the first page ends the reading after one request.
        QTest::newRow("no matches") << 2 << true << 0 << 0 << 1 << 0;
        // Page 1 succeeds and page 2 is refused; no third page is asked for.
        QTest::newRow("a page that fails fails the export") << 2 << true << 5 << 2 << 2 << -1;
    }

    void exportReadsEveryPage()
    {
        QFETCH(int, pageSize);
        QFETCH(bool, sendsTotal);
        QFETCH(int, matches);
        QFETCH(int, failingPage);
        QFETCH(int, requests);
        QFETCH(int, rows);
        ClientsNotifier holder(h->api());
        // The list is searched for "an" first, so the export is expected to repeat that search.
        h->server.enqueueJson(clientList(texts({"Ann"})));
        testing::await(holder.search(QStringLiteral("an")));
        // Counted so that only the export's requests are checked below.
        const qsizetype sentBefore = h->server.requests().size();
        h->server.setResponder([=](const RecordedRequest &request) {
            const int page = fieldOf(request, QStringLiteral("page")).toInt();
            if (page == failingPage)
                return ScriptedReply::json(refusal("Too busy"));
            // Example: pageSize 2, page 3, matches 5 gives first 4 and last 5, one client named
            // "Client 5"; when pageSize is 0, every page returns all matches.
            const int first = pageSize > 0 ? (page - 1) * pageSize : 0;
            const int last = pageSize > 0 ? qMin(matches, first + pageSize) : matches;
            QByteArray items;
            for (int i = first; i < last; ++i) {
                if (!items.isEmpty())
                    items += ',';
                items += "{\"id\":" + QByteArray::number(i + 1) + ",\"name\":\"Client " + QByteArray::number(i + 1)
                    + "\",\"active_services_count\":" + QByteArray::number(i % 4) + "}";
            }
            const QByteArray total = sendsTotal ? ",\"total\":" + QByteArray::number(matches) : QByteArray();
            return ScriptedReply::json("{\"success\":true,\"data\":{\"clients\":[" + items + "]" + total + "}}");
        });
        QTemporaryDir dir;
        const QString path = dir.filePath(ClientsNotifier::exportFileName());
        QCoro::Task<ExportOutcome> exporting = holder.exportCsv(path);
        // The exporting flag is already set before the task is awaited.
        QVERIFY(holder.state().exporting);
        // One at a time: a second export while one runs writes nothing.
        QCOMPARE(testing::await(holder.exportCsv(path)).kind, ExportOutcome::Kind::ignored);
        const ExportOutcome outcome = testing::await(std::move(exporting));
        QVERIFY(!holder.state().exporting);
        h->server.setResponder({});

        const QList<RecordedRequest> &sent = h->server.requests();
        QCOMPARE(sent.size() - sentBefore, qsizetype(requests));
        // Each export request repeats the list's search, and pages are numbered 1, 2, 3 in the
        // order they are sent.
        for (qsizetype i = sentBefore; i < sent.size(); ++i) {
            QCOMPARE(fieldOf(sent[i], QStringLiteral("search")), QStringLiteral("an"));
            QCOMPARE(fieldOf(sent[i], QStringLiteral("page")), QString::number(i - sentBefore + 1));
        }
        if (rows < 0) {
            QCOMPARE(outcome.kind, ExportOutcome::Kind::failed);
            QCOMPARE(outcome.failure, QStringLiteral("Too busy"));
            // A failed export leaves no file at the path.
            QVERIFY(!QFile::exists(path));
            return;
        }
        QCOMPARE(outcome.kind, ExportOutcome::Kind::written);
        QCOMPARE(outcome.rows, qsizetype(rows));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = file.readAll().split('\n');
        // The header, the rows and the empty text after the last line end.
        QCOMPARE(lines.size(), rows + 2);
        if (rows > 0)
            QVERIFY(lines.at(rows).startsWith(QByteArray(QByteArray::number(rows) + ",Client " + QByteArray::number(rows)
                                                         + ",," + QByteArray::number((rows - 1) % 4) + ",")));
        // The list on screen is left as it was.
        QCOMPARE(namesOf(holder.state()), texts({"Ann"}));
    }
};

// Runs without a GUI but with an event loop, which the delayed replies and the QTRY waits need.
QTEST_GUILESS_MAIN(TestClientsHolders)
#include "tst_clients_holders.moc"
