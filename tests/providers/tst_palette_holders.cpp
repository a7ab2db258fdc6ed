// The palette's holder (its own client search, the recent list per account)
// and the search over what the holders keep.
#include "models/client.h"
#include "models/money.h"
#include "providers/palette_provider.h"
#include "providers/palette_search.h"
#include "fakes/process_lifetime.h"
#include "services/session_storage.h"
#include "support/test_helpers.h"

#include <QSignalSpy>
#include <QTest>

using namespace quorvane;
using namespace quorvane::testing;

namespace {

// Builds a client-list answer with ids counted from 1 in the given order and an email made from
// the lower-cased name; two names give ids 1 and 2.
QByteArray clientList(const QStringList &names)
{
    QByteArray items;
    int id = 1;
    for (const QString &name : names) {
        if (!items.isEmpty())
            items += ',';
        items += "{\"id\":" + QByteArray::number(id++) + ",\"name\":\"" + name.toUtf8() + "\",\"email\":\""
            + name.toLower().toUtf8() + "@example.com\"}";
    }
    return "{\"success\":true,\"data\":{\"clients\":[" + items + "]}}";
}

QString fieldOf(const RecordedRequest &request, const QString &name)
{
    for (const auto &[key, value] : request.formFields()) {
        if (key == name)
            return value;
    }
    return QStringLiteral("<none>");
}

QStringList namesOf(const QList<Client> &clients)
{
    QStringList names;
    for (const Client &client : clients)
        names << client.name();
    return names;
}

// Splits on '|', giving an empty list for an empty string where QString::split would give one
// empty item.
QStringList split(const char *joined)
{
    return joined[0] ? QString::fromUtf8(joined).split(u'|') : QStringList();
}

// Builds a timestamp at one fixed time in one fixed month, varying only the day, so ordering by
// date is deterministic.
QDateTime at(int day)
{
    return QDateTime(QDate(2025, 3, day), QTime(14, 5));
}

// The remaining Client fields are fixed at 1 and day 1.
Client client(qint64 id, const char *name, const char *email)
{
    return Client(id, QString::fromUtf8(name), QString::fromUtf8(email), 1, at(1));
}

// The places a home screen offers, as far as the search is concerned.
QList<PaletteEntry> places()
{
    // The words given after the title, such as "balance" for Wallet and "colors design" for
    // Colours, are matched by the search too, as the localResults rows show.
    return {
        PaletteEntry::place(QStringLiteral("tab:3"), QStringLiteral("Wallet"), QStringLiteral("Tab"),
                            QStringLiteral("wallet"), QStringLiteral("Alt+4"), QStringLiteral("balance")),
        PaletteEntry::place(QStringLiteral("tab:4"), QStringLiteral("Store"), QStringLiteral("Tab"),
                            QStringLiteral("storefront"), QStringLiteral("Alt+5")),
        PaletteEntry::place(QStringLiteral("store:currency"), QStringLiteral("Currency"), QStringLiteral("Store"),
                            QStringLiteral("money")),
        PaletteEntry::place(QStringLiteral("store:colours"), QStringLiteral("Colours"), QStringLiteral("Store"),
                            QStringLiteral("palette"), {}, QStringLiteral("colors design")),
        PaletteEntry::action(QStringLiteral("new_ticket"), QStringLiteral("New ticket"), QStringLiteral("add"),
                             QStringLiteral("Ctrl+N"), QStringLiteral("support help")),
        PaletteEntry::action(QStringLiteral("topup:25"), QStringLiteral("Top up $25"), QStringLiteral("add")),
        PaletteEntry::action(QStringLiteral("topup:250"), QStringLiteral("Top up $250"), QStringLiteral("add")),
    };
}

// Ticket numbers 12 and 123 both begin with 12, and the second subject also contains "12", which
// the "#12" and "12" rows rely on.
QList<Ticket> tickets()
{
    return {
        Ticket(12, QStringLiteral("Printer on fire"), TicketStatus::open, at(1), at(2)),
        Ticket(123, QStringLiteral("Refund for order 12"), TicketStatus::adminReply, at(1), at(3)),
        Ticket(7, QStringLiteral("Domain transfer"), TicketStatus::closed, at(1), at(4)),
    };
}

QList<Transaction> transactions()
{
    // Amounts are in cents: 2500 is +25.00, -1250 is -12.50, -12000 is -120.00, -31200 is -312.00
    // and -1200 is -12.00. Three of them start with 12, which the "12" query row lists.
    QList<Transaction> list = {
        Transaction(QStringLiteral("Wallet top-up (Visa •••• 4242)"), 2500, TransactionType::topup, 10000, at(5)),
        Transaction(QStringLiteral("Renewal: Web Hosting"), -1250, TransactionType::purchase, 7500, at(6)),
        Transaction(QStringLiteral("Renewal: VPS"), -12000, TransactionType::purchase, 8750, at(7)),
        Transaction(QStringLiteral("Domain transfer fee"), -31200, TransactionType::purchase, 20750, at(8)),
        Transaction(QStringLiteral("Café Überweisung"), -1200, TransactionType::purchase, 52000, at(9)),
    };
    return list;
}

// "Kind:title" for each result, group by group.
QStringList shown(const PaletteResults &results)
{
    // Each group kind is written as its integer value, the same form g() builds.
    QStringList out;
    for (const PaletteGroup &group : results.groups) {
        for (const PaletteEntry &entry : group.entries)
            out << QString::number(int(group.kind)) + u':' + entry.title;
    }
    return out;
}

// Builds an expected "kind:title" string in the form shown() produces.
QString g(PaletteGroupKind kind, const char *title)
{
    return QString::number(int(kind)) + u':' + QString::fromUtf8(title);
}

} // namespace

class TestPaletteHolders : public QObject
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

    // Two searches overlap while the user types: whichever answers last, only
    // the one started last publishes, labelled with its own query.
    void newestClientSearchWins_data()
    {
        QTest::addColumn<int>("answeredFirst");
        QTest::newRow("newer answers first") << 1;
        QTest::newRow("older answers first") << 0;
    }

    void newestClientSearchWins()
    {
        QFETCH(int, answeredFirst);
        PaletteNotifier holder(h->api(), &h->preferences);
        // Both replies are held; the older search's request receives the two-client list and the
        // newer one's the single client.
        ScriptedReply older = ScriptedReply::json(clientList({QStringLiteral("Ann"), QStringLiteral("Anna")}));
        older.held = true;
        ScriptedReply newer = ScriptedReply::json(clientList({QStringLiteral("Anna")}));
        newer.held = true;
        h->server.enqueue(older);
        h->server.enqueue(newer);
        QList<PaletteState> seen;
        connect(&holder, &StateHolder::changed, this, [&] { seen << holder.state(); });
        QCoro::Task<void> first = holder.searchClients(QStringLiteral("an"));
        // Waits until the first search's request is held before starting the second, so the older
        // search takes the first queued reply.
        QTRY_COMPARE(h->server.heldCount(), qsizetype(1));
        QCoro::Task<void> second = holder.searchClients(QStringLiteral(" ann "));
        QTRY_COMPARE(h->server.heldCount(), qsizetype(2));
        // Index answeredFirst chooses which held reply goes first; the following releaseHeld(0)
        // frees whichever remains.
        h->server.releaseHeld(answeredFirst);
        h->server.releaseHeld(0);
        await(std::move(first));
        await(std::move(second));

        const QList<RecordedRequest> requests = h->server.requests();
        QCOMPARE(fieldOf(requests.at(requests.size() - 2), QStringLiteral("search")), QStringLiteral("an"));
        // The second query " ann " is sent trimmed.
        QCOMPARE(fieldOf(requests.last(), QStringLiteral("search")), QStringLiteral("ann"));
        // One publication in total across both searches: the answer of the search started first is
        // dropped in either release order.
        QCOMPARE(seen.size(), 1);
        QCOMPARE(holder.state().status, LoadingStatus::loaded);
        QCOMPARE(holder.state().clientQuery, QStringLiteral("ann"));
        QCOMPARE(namesOf(holder.state().clients), QStringList{QStringLiteral("Anna")});
    }

    // Clearing the field asks nothing, shows no clients at once, and the
    // answer of the search still running is dropped.
    void emptyQueryClearsAtOnce()
    {
        PaletteNotifier holder(h->api(), &h->preferences);
        h->server.enqueueJson(clientList({QStringLiteral("Bo")}));
        await(holder.searchClients(QStringLiteral("bo")));
        QCOMPARE(namesOf(holder.state().clients), QStringList{QStringLiteral("Bo")});
        ScriptedReply held = ScriptedReply::json(clientList({QStringLiteral("Bob")}));
        held.held = true;
        h->server.enqueue(held);
        QCoro::Task<void> running = holder.searchClients(QStringLiteral("bob"));
        QTRY_COMPARE(h->server.heldCount(), qsizetype(1));
        // Taken after the "bob" request reached the server, so an unchanged count at the end shows
        // the blank query sent nothing.
        const qsizetype requests = h->server.requests().size();

        // A query of only spaces counts as empty and resets the state to initial at once.
        await(holder.searchClients(QStringLiteral("  ")));
        QCOMPARE(holder.state().status, LoadingStatus::initial);
        QVERIFY(holder.state().clientQuery.isEmpty());
        QVERIFY(holder.state().clients.isEmpty());
        // The held "bob" answer arrives after the clearing and must not bring clients back.
        h->server.releaseHeld(0);
        await(std::move(running));
        QVERIFY(holder.state().clients.isEmpty());
        QVERIFY(holder.state().clientQuery.isEmpty());
        QCOMPARE(h->server.requests().size(), requests);
    }

    // A refusal is the failure of the search started last, so the palette
    // can say the clients of what is typed could not be searched.
    void failedSearchNamesItsQuery()
    {
        PaletteNotifier holder(h->api(), &h->preferences);
        // A successful search runs first, so the failure can be seen dropping its clients.
        h->server.enqueueJson(clientList({QStringLiteral("Zed")}));
        await(holder.searchClients(QStringLiteral("ze")));
        h->server.enqueueJson(R"({"success":false,"data":{"message":"Search is down"}})");
        await(holder.searchClients(QStringLiteral("zed")));
        QCOMPARE(holder.state().status, LoadingStatus::error);
        QCOMPARE(holder.state().error, std::optional<QString>(QStringLiteral("Search is down")));
        // The failed state is labelled with the query that failed, not the one answered before.
        QCOMPARE(holder.state().clientQuery, QStringLiteral("zed"));
        QVERIFY(holder.state().clients.isEmpty());
    }

    // A long answer keeps the first clients, in the backend's order, and says how many it held.
    void longAnswerKeepsTheFirstClients()
    {
        QStringList names;
        // Sixty clients: clientTotal counts all 60 while clients keeps the first clientLimit of
        // them, which must not exceed 60 for names.first to be valid.
        for (int i = 0; i < 60; ++i)
            names << QStringLiteral("Client %1").arg(i);
        h->server.enqueueJson(clientList(names));
        PaletteNotifier holder(h->api(), &h->preferences);
        await(holder.searchClients(QStringLiteral("client")));
        QCOMPARE(holder.state().clientTotal, qsizetype(60));
        QCOMPARE(namesOf(holder.state().clients), names.first(PaletteNotifier::clientLimit));
    }

    // The recent list: newest first, each thing once, at most eight, kept
    // per account under a key that holds no address.
    void recentListPerAccount()
    {
        FakePreferencesStore preferences;
        preferences.setValue(SessionStorage::emailKey(), QStringLiteral("ann@example.com"));
        PaletteNotifier holder(h->api(), &preferences);
        holder.loadRecent();
        QVERIFY(holder.state().recent.isEmpty());
        for (int i = 1; i <= 10; ++i)
            holder.remember(PaletteEntry::forClient(client(i, "Client", "c@example.com")));
        // Trace: after the ten clients, newest first and capped at eight, the list is 10 down to
        // 3. Remembering 5 again drops its old entry and puts it in front with the new title,
        // giving 5, 10, 9, 8, 7, 6, 4, 3.
        holder.remember(PaletteEntry::forClient(client(5, "Client five", "five@example.com")));
        QList<qint64> ids;
        for (const PaletteEntry &entry : holder.state().recent)
            ids << entry.id;
        QCOMPARE(ids, (QList<qint64>{5, 10, 9, 8, 7, 6, 4, 3}));
        QCOMPARE(holder.state().recent.first().title, QStringLiteral("Client five"));

        const QString annKey = PaletteNotifier::recentKey(QStringLiteral("ann@example.com"));
        // Case and surrounding spaces do not change the key, and the key must not contain the name
        // part of the account it was derived from.
        QCOMPARE(PaletteNotifier::recentKey(QStringLiteral(" ANN@example.com ")), annKey);
        QVERIFY(!annKey.contains(QStringLiteral("ann")));
        // The list was written to the store under that key.
        QVERIFY(preferences.entries().contains(annKey));

        // Another account starts with its own list; the first one's comes back with it.
        preferences.setValue(SessionStorage::emailKey(), QStringLiteral("bo@example.com"));
        // Changing the stored email changes which account loadRecent reads, so "other" starts
        // empty and saves its own entry; after switching back, "again" reads the first account's
        // list unchanged.
        PaletteNotifier other(h->api(), &preferences);
        other.loadRecent();
        QVERIFY(other.state().recent.isEmpty());
        other.remember(PaletteEntry::action(QStringLiteral("new_ticket"), QStringLiteral("New ticket"), QString()));
        preferences.setValue(SessionStorage::emailKey(), QStringLiteral("ann@example.com"));
        PaletteNotifier again(h->api(), &preferences);
        again.loadRecent();
        QCOMPARE(again.state().recent, holder.state().recent);
    }

    // A store that cannot be read or written: nothing is remembered across
    // runs, the list still works for this one, and nothing raises.
    void failingStore()
    {
        FakePreferencesStore preferences;
        // The fake store now fails both reads and writes; remember still keeps the entry in memory
        // for this run.
        preferences.setFailing(true);
        PaletteNotifier holder(h->api(), &preferences);
        holder.loadRecent();
        holder.remember(PaletteEntry::forClient(client(1, "Ann", "ann@example.com")));
        QCOMPARE(holder.state().recent.size(), 1);
        // Nothing reached the store: the next run, with a store that works, starts empty.
        preferences.setFailing(false);
        PaletteNotifier next(h->api(), &preferences);
        next.loadRecent();
        QVERIFY(next.state().recent.isEmpty());
    }

    // Every kind reads back as it was stored; what does not read is left out.
    void storedRecentForm_data()
    {
        QTest::addColumn<PaletteEntry>("entry");
        QTest::newRow("client") << PaletteEntry::forClient(client(7, "Ann Lee", "ann@example.com"));
        // The ticket and transaction rows take the second item of each list (a negative amount for
        // the transaction), while "money in" takes the first, positive one.
        QTest::newRow("ticket") << PaletteEntry::forTicket(tickets().at(1));
        QTest::newRow("transaction") << PaletteEntry::forTransaction(transactions().at(1));
        QTest::newRow("money in") << PaletteEntry::forTransaction(transactions().at(0));
        // Places and actions are compared with icon, shortcut and keywords cleared, so only their
        // remaining fields must survive the round trip.
        PaletteEntry place = places().at(2);
        place.icon.clear();
        place.shortcut.clear();
        place.keywords.clear();
        QTest::newRow("place") << place;
        PaletteEntry action = places().at(4);
        action.icon.clear();
        action.shortcut.clear();
        action.keywords.clear();
        QTest::newRow("action") << action;
    }

    void storedRecentForm()
    {
        QFETCH(PaletteEntry, entry);
        // storedRecent turns the list into stored text and readStoredRecent parses it back;
        // exactly one equal entry must return.
        const QList<PaletteEntry> back = PaletteNotifier::readStoredRecent(PaletteNotifier::storedRecent({entry}));
        QCOMPARE(back.size(), 1);
        QCOMPARE(back.first(), entry);
    }

    void unreadableStoredRecent_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("kept");
        // Text that is not a JSON array yields an empty list rather than an error.
        QTest::newRow("not JSON") << "{oops" << 0;
        QTest::newRow("not a list") << R"({"kind":"client"})" << 0;
        // Of the six items only the ticket with id 3 and the action with a key read back. The
        // unknown kind, the client whose id is text, the bare number and the place without a key
        // are dropped.
        QTest::newRow("unknown kind and bad entries left out")
            << R"([{"kind":"robot","id":1},{"kind":"client","id":"7"},{"kind":"ticket","id":3,"title":"T"},5,
                 {"kind":"place","title":"No key"},{"kind":"action","key":"refresh","title":"Refresh"}])"
            << 2;
        // Nine valid actions, of which eight are read.
        QTest::newRow("at most eight")
            << R"([{"kind":"action","key":"a"},{"kind":"action","key":"b"},{"kind":"action","key":"c"},
                 {"kind":"action","key":"d"},{"kind":"action","key":"e"},{"kind":"action","key":"f"},
                 {"kind":"action","key":"g"},{"kind":"action","key":"h"},{"kind":"action","key":"i"}])"
            << 8;
    }

    void unreadableStoredRecent()
    {
        QFETCH(QString, stored);
        QFETCH(int, kept);
        QCOMPARE(PaletteNotifier::readStoredRecent(stored).size(), qsizetype(kept));
    }

    // What the search finds in the holders' lists, group by group.
    void localResults_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("expected");
        const auto places = PaletteGroupKind::places;
        const auto tickets = PaletteGroupKind::tickets;
        const auto transactions = PaletteGroupKind::transactions;

        // "wal" starts the Wallet place and the top-up, and occurs inside "Renewal", so both
        // renewals follow.
        QTest::newRow("a place by its start, then pieces of words")
            << "wal"
            << QStringList{g(places, "Wallet"), g(transactions, "Wallet top-up (Visa •••• 4242)"),
                           g(transactions, "Renewal: VPS"), g(transactions, "Renewal: Web Hosting")};
        QTest::newRow("a place by another word") << "balance" << QStringList{g(places, "Wallet")};
        QTest::newRow("British colours found by US colors")
            << "colors" << QStringList{g(places, "Colours")};
        // The Store tab comes first, then the two sections whose area is Store.
        QTest::newRow("store sections by their area, the tab first")
            << "store" << QStringList{g(places, "Store"), g(places, "Currency"), g(places, "Colours")};
        // "#12" matches ticket numbers by their start, so tickets 12 and 123 both appear and no
        // transaction does.
        QTest::newRow("a ticket by its number")
            << "#12" << QStringList{g(tickets, "Printer on fire"), g(tickets, "Refund for order 12")};
        QTest::newRow("a ticket by its subject") << "printer" << QStringList{g(tickets, "Printer on fire")};
        // The amounts 12.50, 12.00 and 120.00 start with 12, while 312.00 does not; the two
        // tickets follow.
        QTest::newRow("a number: the amounts that start with it, then the tickets' words")
            << "12"
            << QStringList{g(transactions, "Renewal: Web Hosting"), g(transactions, "Café Überweisung"),
                           g(transactions, "Renewal: VPS"), g(tickets, "Printer on fire"),
                           g(tickets, "Refund for order 12")};
        QTest::newRow("an amount") << "12.50" << QStringList{g(transactions, "Renewal: Web Hosting")};
        QTest::newRow("an amount with its sign and one decimal")
            << "$12.5" << QStringList{g(transactions, "Renewal: Web Hosting")};
        // Only -312.00 starts with 312.
        QTest::newRow("an amount is found by its start only")
            << "312" << QStringList{g(transactions, "Domain transfer fee")};
        QTest::newRow("a description, accents ignored")
            << "uberweisung" << QStringList{g(transactions, "Café Überweisung")};
        QTest::newRow("two groups, the better match first")
            << "domain" << QStringList{g(tickets, "Domain transfer"), g(transactions, "Domain transfer fee")};
        // "renwal" lacks one letter of "Renewal" yet still finds both renewals.
        QTest::newRow("a missed letter") << "renwal"
                                         << QStringList{g(transactions, "Renewal: VPS"),
                                                        g(transactions, "Renewal: Web Hosting")};
        QTest::newRow("nothing") << "zzz" << QStringList{};
    }

    void localResults()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, expected);
        PaletteSearch search;
        search.setPlaces(places());
        search.setTickets(tickets());
        search.setTransactions(transactions());
        PaletteState palette;
        palette.status = LoadingStatus::loaded;
        // The client search is marked loaded for this very query with no clients, so only places,
        // tickets and transactions can appear.
        palette.clientQuery = query.trimmed();
        QCOMPARE(shown(search.results(query, palette)), expected);
    }

    // Each group shows its best few.
    void groupsAreCapped()
    {
        QList<Transaction> many;
        // Forty transactions described "Renewal N" with amounts from -1.00 to -1.39 on the same
        // day; only recordLimit of them show, headed by "Renewal 0", the first in the list.
        for (int i = 0; i < 40; ++i)
            many << Transaction(QStringLiteral("Renewal %1").arg(i), -100 - i, TransactionType::purchase, 0, at(1));
        PaletteSearch search;
        search.setTransactions(many);
        const PaletteResults results = search.results(QStringLiteral("renewal"), PaletteState{});
        QCOMPARE(results.groups.size(), 1);
        QCOMPARE(results.groups.first().entries.size(), qsizetype(PaletteSearch::recordLimit));
        QCOMPARE(results.groups.first().entries.first().title, QStringLiteral("Renewal 0"));
    }

    // A description the history repeats, in another case or with its accents,
    // is one text to match; each of its transactions keeps its own place in
    // the history and its own amount.
    void repeatedDescriptions_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("one text met once: the shorter first, each in the history's order")
            << "renewal"
            << split("Renewal: VPS -1.00|renewal: vps -3.00|RENEWAL: VPS -5.00|Renewal: VPŠ -7.00|Renewal: Hosting -6.00");
        QTest::newRow("a text met by a missed letter") << "hostng" << split("Renewal: Hosting -6.00");
        QTest::newRow("amounts of repeated descriptions")
            << "4" << split("Wallet top-up +4.00");
        QTest::newRow("the other description between them")
            << "top-up" << split("Wallet top-up +2.00|Wallet top-up +4.00|wallet TOP-UP +8.00");
    }

    void repeatedDescriptions()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, expected);
        const QStringList described = split(
            "Renewal: VPS|Wallet top-up|renewal: vps|Wallet top-up|RENEWAL: VPS|Renewal: Hosting|Renewal: VPŠ|wallet TOP-UP");
        QList<Transaction> history;
        for (int i = 0; i < described.size(); ++i) {
            const bool topUp = described[i].contains(u'-');
            // Descriptions with a '-' are top-ups and the rest purchases, each for (i + 1) × 100
            // cents: "Renewal: VPS" at 0 is -1.00, "Wallet top-up" at 1 is +2.00, "wallet TOP-UP"
            // at 7 is +8.00. Row "renewal" thus lists the VPS spellings -1.00, -3.00, -5.00 and
            // -7.00 before Hosting at -6.00, and "4" finds only the +4.00 top-up.
            const qint64 cents = (i + 1) * 100 * (topUp ? 1 : -1);
            history << Transaction(described[i], cents, topUp ? TransactionType::topup : TransactionType::purchase,
                                   0, at(1 + i));
        }
        PaletteSearch search;
        search.setTransactions(history);
        QStringList found;
        for (const PaletteGroup &group : search.results(query, PaletteState{}).groups) {
            QCOMPARE(group.kind, PaletteGroupKind::transactions);
            for (const PaletteEntry &entry : group.entries)
                found << entry.title + u' ' + (entry.amountCents < 0 ? u'-' : u'+')
                        + money::formatCents(qAbs(entry.amountCents));
        }
        QCOMPARE(found, expected);
    }

    // A new list of the holder is searched, not the one folded before.
    void newListReplacesTheOld()
    {
        PaletteSearch search;
        search.setTickets(tickets());
        QCOMPARE(search.results(QStringLiteral("printer"), PaletteState{}).count(), 1);
        search.setTickets({Ticket(5, QStringLiteral("Billing question"), TicketStatus::open, at(1), at(1))});
        QCOMPARE(search.results(QStringLiteral("printer"), PaletteState{}).count(), 0);
        QCOMPARE(search.results(QStringLiteral("billing"), PaletteState{}).count(), 1);
    }

    // The clients the backend answered: all of them for the query typed
    // (those matching locally first), those that still match while a
    // longer query's search runs, none of an answer to another query.
    void clientResults_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("answered");
        QTest::addColumn<LoadingStatus>("status");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<bool>("pending");
        QTest::addColumn<bool>("failed");
        // The answer is held for "answered" and lists Bo Smith, Joanna Ann, Ann Lee in that order.
        // Typed equal to it, all three show, the two containing "ann" first. A longer query keeps
        // only Ann Lee and is pending. A shorter or different query, or nothing answered yet,
        // shows none and is pending. A failure shows none and sets the failed flag.
        const auto loaded = LoadingStatus::loaded;
        QTest::newRow("the answer to what is typed")
            << "ann" << "ann" << loaded << split("Ann Lee|Joanna Ann|Bo Smith") << false << false;
        QTest::newRow("typed on: the clients that still match")
            << "ann l" << "ann" << loaded << split("Ann Lee") << true << false;
        QTest::newRow("typed back: nothing until the new answer")
            << "an" << "ann" << loaded << split("") << true << false;
        QTest::newRow("another query") << "bob" << "ann" << loaded << split("") << true << false;
        QTest::newRow("nothing asked yet") << "ann" << "" << LoadingStatus::initial << split("") << true << false;
        QTest::newRow("the search failed") << "ann" << "ann" << LoadingStatus::error << split("") << false << true;
        QTest::newRow("an empty field shows no clients")
            << "" << "ann" << loaded << split("") << false << false;
    }

    void clientResults()
    {
        QFETCH(QString, query);
        QFETCH(QString, answered);
        QFETCH(LoadingStatus, status);
        QFETCH(QStringList, names);
        QFETCH(bool, pending);
        QFETCH(bool, failed);
        PaletteState palette;
        palette.status = status;
        palette.clientQuery = answered;
        // Clients are filled only for loaded rows; the initial and error rows hold none.
        if (status == LoadingStatus::loaded) {
            // In the backend's order; Bo matched on something the palette cannot see.
            palette.clients = {client(3, "Bo Smith", "bo@example.com"), client(2, "Joanna Ann", "jo@example.com"),
                               client(1, "Ann Lee", "ann@example.com")};
        }
        PaletteSearch search;
        const PaletteResults results = search.results(query, palette);
        QStringList shownNames;
        for (const PaletteGroup &group : results.groups) {
            QCOMPARE(group.kind, PaletteGroupKind::clients);
            for (const PaletteEntry &entry : group.entries)
                shownNames << entry.title;
        }
        // For an empty field only the absence of clients is checked; the pending and failed flags
        // are not compared.
        if (!query.isEmpty()) {
            QCOMPARE(shownNames, names);
            QCOMPARE(results.clientsPending, pending);
            QCOMPARE(results.clientSearchFailed, failed);
        } else {
            QVERIFY(shownNames.isEmpty());
        }
    }

    // An empty field: the recent list (places as offered now; one no longer
    // offered left out), then every place and action.
    void emptyQuery()
    {
        PaletteSearch search;
        search.setPlaces(places());
        search.setTickets(tickets());
        PaletteState palette;
        // The Wallet place stored under an older title shows under the title offered now. The
        // export action is not among the offered places and is left out.
        PaletteEntry renamed = places().at(0);
        renamed.title = QStringLiteral("Old wallet label");
        palette.recent = {PaletteEntry::forTicket(tickets().at(2)), renamed,
                          PaletteEntry::action(QStringLiteral("export_csv"), QStringLiteral("Export CSV…"), {})};
        const PaletteResults results = search.results(QStringLiteral("  "), palette);
        // Only two groups: tickets are not listed for an empty field even though they are set.
        QCOMPARE(results.groups.size(), 2);
        QCOMPARE(results.groups.at(0).kind, PaletteGroupKind::recent);
        QCOMPARE(results.groups.at(0).entries.size(), qsizetype(2));
        QCOMPARE(results.groups.at(0).entries.at(0).title, QStringLiteral("Domain transfer"));
        QCOMPARE(results.groups.at(0).entries.at(1).title, QStringLiteral("Wallet"));
        QCOMPARE(results.groups.at(1).kind, PaletteGroupKind::places);
        // The second group is every place and action in the order given.
        QCOMPARE(results.groups.at(1).entries, places());
        QVERIFY(!results.clientsPending);
    }

    void amountQueries_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("amount");
        // amountQuery keeps the number part of a query that is an amount and returns empty
        // otherwise. "$12.5" gives "12.5", "-12" gives "12" and a trailing point stays, while
        // three decimals, words, a thousands separator or no digits give "".
        QTest::newRow("cents") << "12.50" << "12.50";
        QTest::newRow("dollar sign") << "$12.5" << "12.5";
        QTest::newRow("sign") << "-12" << "12";
        QTest::newRow("point") << "12." << "12.";
        QTest::newRow("three decimals") << "12.505" << "";
        QTest::newRow("words") << "12 months" << "";
        QTest::newRow("thousands separator") << "1,250" << "";
        QTest::newRow("no digits") << "$" << "";
    }

    void amountQueries()
    {
        QFETCH(QString, query);
        QFETCH(QString, amount);
        QCOMPARE(PaletteSearch::amountQuery(query), amount);
    }
};

// Runs the private slots as tests in a core application without a GUI.
QTEST_GUILESS_MAIN(TestPaletteHolders)
#include "tst_palette_holders.moc"
