// The tickets and conversation holders against a scripted backend: what each
// call publishes, how failures show, and the answers that arrive late or out
// of order (held back by the server and released in the order a case needs).
#include "providers/ticket_messages_provider.h"
#include "providers/tickets_provider.h"
#include "support/test_helpers.h"

#include <QSignalSpy>
#include <QTest>

using namespace quorvane;
using namespace quorvane::testing;

// Registers TicketStatus with Qt's metatype system so that QList<TicketStatus> can serve as a
// data-table column and be read back with QFETCH in statusesAndAdminReplyCount.
Q_DECLARE_METATYPE(quorvane::TicketStatus)

namespace {

// Wraps a fragment in the success envelope by plain concatenation, so the data passed in must
// already be valid JSON for the whole answer to parse.
QByteArray ok(const QByteArray &data)
{
    return R"({"success":true,"data":)" + data + "}";
}

// Builds the failure envelope whose data.message is the given text. The list cases expect the
// holders to surface exactly this text as their error, as "Desk closed" does in listReads.
QByteArray refusal(const QByteArray &message)
{
    return "{\"success\":false,\"data\":{\"message\":\"" + message + "\"}}";
}

// Tickets 1, 2, ... with these wire statuses ("" leaves the key out).
QByteArray ticketsWith(const QList<QByteArray> &statuses)
{
    QByteArray items;
    // Ids and subjects are numbered from 1, so {"open","closed"} becomes
    // [{"id":1,"subject":"S1","status":"open"},{"id":2,"subject":"S2","status":"closed"}].
    for (qsizetype i = 0; i < statuses.size(); ++i) {
        // Puts a comma before every item except the first, so the array stays valid JSON for any
        // count, including zero.
        if (i)
            items += ',';
        items += "{\"id\":" + QByteArray::number(i + 1) + ",\"subject\":\"S" + QByteArray::number(i + 1) + "\"";
        if (!statuses[i].isEmpty())
            items += ",\"status\":\"" + statuses[i] + "\"";
        items += '}';
    }
    return ok(R"({"tickets":[)" + items + "]}");
}

// Every message carries the same created_at, so records built here differ only in id, text and
// is_admin.
QByteArray message(int id, const QByteArray &text, bool admin)
{
    return "{\"id\":" + QByteArray::number(id) + ",\"message\":\"" + text + "\",\"is_admin\":"
        + (admin ? "true" : "false") + ",\"created_at\":\"2025-03-05T15:07:00\"}";
}

// An empty list gives "messages":[], which the "none" row uses as a successful but empty
// conversation.
QByteArray messagesOf(const QList<QByteArray> &items)
{
    return ok(R"({"messages":[)" + items.join(',') + "]}");
}

// The accepted-reply shape nests one message record under data.message, with is_admin false
// because it is the user's own reply.
QByteArray replyAnswer(int id, const QByteArray &text)
{
    return ok(R"({"message":)" + message(id, text, false) + "}");
}

// A held reply keeps its request pending at the scripted server until releaseHeld is called with
// its index. This lets a case choose the order in which answers arrive.
ScriptedReply held(const QByteArray &body)
{
    ScriptedReply reply = ScriptedReply::json(body);
    reply.held = true;
    return reply;
}

QStringList strings(std::initializer_list<const char *> items)
{
    QStringList out;
    for (const char *item : items)
        out << QString::fromUtf8(item);
    return out;
}

// Projects the conversation onto its texts, in order, so expected bubbles can be compared as a
// plain QStringList.
QStringList textsOf(const TicketMessagesState &state)
{
    QStringList out;
    for (const TicketMessage &m : state.messages)
        out << m.message();
    return out;
}

// Projects the ticket list onto its ids, in list order.
QList<qint64> idsOf(const TicketsState &state)
{
    QList<qint64> out;
    for (const Ticket &t : state.tickets)
        out << t.id();
    return out;
}

// Returns the first form field with the given name, or an empty QString when the request has none.
// A missing field therefore fails any comparison against a non-empty expected value.
QString field(const RecordedRequest &request, const QString &name)
{
    for (const auto &[key, value] : request.formFields()) {
        if (key == name)
            return value;
    }
    return {};
}

} // namespace

class TestTicketHolders : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void statusesAndAdminReplyCount_data()
    {
        // Each row maps wire spellings to the statuses expected after parsing. An empty spelling
        // omits the key, and "anything else is open" shows that both unknown and absent statuses
        // read as open.
        QTest::addColumn<QList<QByteArray>>("wire");
        QTest::addColumn<QList<TicketStatus>>("statuses");
        // adminReplies is the number of adminReply statuses in the row, such as 3 for the three
        // reply spellings.
        QTest::addColumn<int>("adminReplies");
        using S = TicketStatus;
        QTest::newRow("open, two replies") << QList<QByteArray>{"open", "admin_reply", "admin_reply"}
                                           << QList<S>{S::open, S::adminReply, S::adminReply} << 2;
        QTest::newRow("spellings of a reply") << QList<QByteArray>{"Admin-Reply", "ANSWERED", "admin reply"}
                                              << QList<S>{S::adminReply, S::adminReply, S::adminReply} << 3;
        QTest::newRow("closed spellings") << QList<QByteArray>{"resolved", "Closed"} << QList<S>{S::closed, S::closed} << 0;
        QTest::newRow("anything else is open") << QList<QByteArray>{"pending", "", "on-hold", "in_progress"}
                                               << QList<S>{S::open, S::open, S::open, S::open} << 0;
        QTest::newRow("no tickets") << QList<QByteArray>{} << QList<S>{} << 0;
    }

    void statusesAndAdminReplyCount()
    {
        QFETCH(QList<QByteArray>, wire);
        QFETCH(QList<TicketStatus>, statuses);
        QFETCH(int, adminReplies);
        BackendHarness h;
        h.signIn();
        h.server.enqueueJson(ticketsWith(wire));
        TicketsNotifier holder(h.api());
        // Waits for the load task to finish, which happens after the single queued answer has been
        // consumed.
        await(holder.load());
        QCOMPARE(holder.state().status, LoadingStatus::loaded);
        QList<TicketStatus> seen;
        for (const Ticket &t : holder.state().tickets)
            seen << t.status();
        QCOMPARE(seen, statuses);
        QCOMPARE(holder.state().adminReplyCount(), adminReplies);
        // The list read is identified to the backend by its action form field.
        QCOMPARE(field(h.server.lastRequest(), QStringLiteral("action")), QStringLiteral("quorvane_mobile_tickets"));
    }

    // What each read publishes: load shows loading first (and drops the list),
    // refresh keeps the list until the answer; any failure empties it.
    void listReads_data()
    {
        QTest::addColumn<bool>("viaRefresh");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QList<LoadingStatus>>("published");
        QTest::addColumn<QList<qint64>>("ids");
        QTest::addColumn<QString>("error");
        using L = LoadingStatus;
        // "load" publishes loading and then loaded, while "refresh" publishes only its result. "no
        // list" is a success envelope without tickets, and it must still end in error with some
        // non-empty message, which the "*" marker stands for.
        QTest::newRow("load") << false << ticketsWith({"open", "closed", "open"}) << QList<L>{L::loading, L::loaded}
                              << QList<qint64>{1, 2, 3} << QString();
        QTest::newRow("refresh") << true << ticketsWith({"open"}) << QList<L>{L::loaded} << QList<qint64>{1} << QString();
        QTest::newRow("refused load") << false << refusal("Desk closed") << QList<L>{L::loading, L::error}
                                      << QList<qint64>{} << QStringLiteral("Desk closed");
        QTest::newRow("refused refresh") << true << refusal("Desk closed") << QList<L>{L::error} << QList<qint64>{}
                                         << QStringLiteral("Desk closed");
        QTest::newRow("no list") << true << ok("{}") << QList<L>{L::error} << QList<qint64>{} << QStringLiteral("*");
    }

    void listReads()
    {
        QFETCH(bool, viaRefresh);
        QFETCH(QByteArray, answer);
        QFETCH(QList<LoadingStatus>, published);
        QFETCH(QList<qint64>, ids);
        QFETCH(QString, error);
        BackendHarness h;
        h.signIn();
        // The first queued answer serves the initial load, so the holder holds two tickets before
        // the read being measured. Without this, the check that load drops the list would prove
        // nothing.
        h.server.enqueueJson(ticketsWith({"open", "admin_reply"}));
        h.server.enqueueJson(answer);
        TicketsNotifier holder(h.api());
        await(holder.load());
        QList<LoadingStatus> seen;
        QList<int> listSizes;
        // The handler is connected after the initial load, so it records only the measured read's
        // publications, with the ticket count at each one.
        connect(&holder, &StateHolder::changed, this, [&] {
            seen << holder.state().status;
            listSizes << int(holder.state().tickets.size());
        });
        await(viaRefresh ? holder.refresh() : holder.load());
        QCOMPARE(seen, published);
        // Only load publishes loading first, and at that moment the list must already be empty. A
        // refresh's first publication is its result.
        if (seen.first() == LoadingStatus::loading)
            QCOMPARE(listSizes.first(), 0);
        QCOMPARE(idsOf(holder.state()), ids);
        // An empty expected error means no error is set, "*" accepts any non-empty message, and
        // anything else must match exactly.
        if (error.isEmpty())
            QVERIFY(!holder.state().error);
        else if (error == u"*")
            QVERIFY(!holder.state().error.value_or(QString()).isEmpty());
        else
            QCOMPARE(holder.state().error.value_or(QString()), error);
    }

    // Load and refresh overlapping: whichever started last publishes, whatever
    // order the answers come in.
    void onlyTheNewestReadPublishes_data()
    {
        QTest::addColumn<bool>("firstIsLoad");
        // In every row the second read must win, whether each read is a load or a refresh.
        QTest::addColumn<bool>("secondIsLoad");
        QTest::newRow("load then refresh") << true << false;
        QTest::newRow("refresh then load") << false << true;
        QTest::newRow("refresh then refresh") << false << false;
    }

    void onlyTheNewestReadPublishes()
    {
        QFETCH(bool, firstIsLoad);
        QFETCH(bool, secondIsLoad);
        BackendHarness h;
        h.signIn();
        // Index 0 answers the first read with ticket 1 open. Index 1 answers the second read with
        // ticket 1 closed and ticket 2 in admin_reply.
        h.server.enqueue(held(ticketsWith({"open"})));
        h.server.enqueue(held(ticketsWith({"closed", "admin_reply"})));
        TicketsNotifier holder(h.api());
        auto first = firstIsLoad ? holder.load() : holder.refresh();
        // Waiting until the first request is held fixes the indexes: index 0 belongs to the first
        // read and index 1 to the second.
        QTRY_COMPARE(h.server.heldCount(), qsizetype(1));
        auto second = secondIsLoad ? holder.load() : holder.refresh();
        QTRY_COMPARE(h.server.heldCount(), qsizetype(2));
        // The newer read is answered first and publishes ids {1, 2}.
        h.server.releaseHeld(1);
        await(std::move(second));
        QCOMPARE(idsOf(holder.state()), (QList<qint64>{1, 2}));
        // The spy is created after the newer result, so it counts only what the stale answer might
        // publish.
        QSignalSpy changed(&holder, &StateHolder::changed);
        h.server.releaseHeld(0);
        await(std::move(first));
        QCOMPARE(changed.count(), 0);
        // The count stays 1, as in the newer list. The older answer, with a single open ticket,
        // would have made it 0.
        QCOMPARE(holder.state().adminReplyCount(), 1);
    }

    void createTicket_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("created");
        // Both shapes count as created: the record nested under ticket, or placed directly as
        // data. A body that is not JSON counts as a failure.
        QTest::newRow("accepted") << ok(R"({"ticket":{"id":9,"subject":"Billing Inquiry"}})") << true;
        QTest::newRow("accepted, record at the top") << ok(R"({"id":9,"subject":"Billing Inquiry"})") << true;
        QTest::newRow("refused") << refusal("Too many tickets") << false;
        QTest::newRow("unreadable") << QByteArray("<html>") << false;
    }

    void createTicket()
    {
        QFETCH(QByteArray, answer);
        QFETCH(bool, created);
        BackendHarness h;
        h.signIn();
        // Three answers are queued: the initial list, the create answer, and a two-ticket list
        // that only a successful create consumes through its refresh.
        h.server.enqueueJson(ticketsWith({"open"}));
        h.server.enqueueJson(answer);
        h.server.enqueueJson(ticketsWith({"open", "open"}));
        TicketsNotifier holder(h.api());
        await(holder.load());
        // This snapshot lets a failed create be checked as leaving the whole state equal.
        const TicketsState before = holder.state();
        QCOMPARE(await(holder.createTicket(QStringLiteral("Billing Inquiry"), QStringLiteral("  two spaces  "))), created);
        // Index 1 is the create, because index 0 was the initial load.
        const RecordedRequest &create = h.server.requests().at(1);
        QCOMPARE(field(create, QStringLiteral("action")), QStringLiteral("quorvane_mobile_create_ticket"));
        QCOMPARE(field(create, QStringLiteral("subject")), QStringLiteral("Billing Inquiry"));
        // The message goes out with its surrounding spaces intact, so no trimming happens before
        // sending.
        QCOMPARE(field(create, QStringLiteral("message")), QStringLiteral("  two spaces  "));
        // Success refreshes the list; a failure sends nothing more and changes nothing.
        QCOMPARE(h.server.requestCount(), created ? qsizetype(3) : qsizetype(2));
        if (created)
            QCOMPARE(idsOf(holder.state()), (QList<qint64>{1, 2}));
        else
            QVERIFY(holder.state() == before);
    }

    void closeTicket_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("failure");
        // An empty failure means closeTicket reports no error. Otherwise it reports the refusal's
        // message.
        QTest::newRow("accepted") << ok(R"({"status":"closed"})") << QString();
        QTest::newRow("refused") << refusal("Ticket not found.") << QStringLiteral("Ticket not found.");
    }

    // While its close runs a ticket takes no reply; once closed it takes none
    // again, whatever a read published meanwhile shows; a refused close
    // leaves it open.
    void closeTicket()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QString, failure);
        BackendHarness h;
        h.signIn();
        // The queue holds the initial list with ticket 1 open, the held close answer, and a list
        // with ticket 1 closed. Only the refresh that follows a successful close reads that last
        // list.
        h.server.enqueueJson(ticketsWith({"open"}));
        h.server.enqueue(held(answer));
        h.server.enqueueJson(ticketsWith({"closed"}));
        TicketsNotifier holder(h.api());
        await(holder.load());
        // Ticket 42 is not in the list, which holds only id 1, yet it accepts replies. Acceptance
        // here does not depend on the ticket being listed.
        QVERIFY(holder.state().acceptsReplies(42));
        auto closing = holder.closeTicket(42);
        QTRY_COMPARE(h.server.heldCount(), qsizetype(1));
        // While the close is held, 42 sits in closing and takes no reply, while ticket 1 still
        // does.
        QCOMPARE(holder.state().closing, QList<qint64>{42});
        QVERIFY(!holder.state().acceptsReplies(42));
        QVERIFY(holder.state().acceptsReplies(1));
        h.server.releaseHeld(0);
        // The close yields an optional error. value_or turns "no error" into an empty string,
        // matching the accepted row.
        QCOMPARE(await(std::move(closing)).value_or(QString()), failure);
        QCOMPARE(field(h.server.requests().at(1), QStringLiteral("ticket_id")), QStringLiteral("42"));
        const bool closed = failure.isEmpty();
        // A successful close sends a third request, the refresh, while a refused one sends nothing
        // more.
        QCOMPARE(h.server.requestCount(), closed ? qsizetype(3) : qsizetype(2));
        // Ticket 1's status comes from that refresh (closed) when the close is accepted, and
        // otherwise stays as first loaded.
        QCOMPARE(holder.state().tickets.first().status(), closed ? TicketStatus::closed : TicketStatus::open);
        QVERIFY(holder.state().closing.isEmpty());
        QCOMPARE(holder.state().acceptsReplies(42), !closed);
        // A later read of the list keeps what the close decided.
        h.server.enqueueJson(R"({"success":false,"data":{"message":"Down"}})");
        await(holder.refresh());
        QCOMPARE(holder.state().acceptsReplies(42), !closed);
    }

    // A list read sent before the close was accepted answers with the ticket
    // still open: it publishes nothing.
    void aReadOlderThanTheCloseDoesNotReopen()
    {
        BackendHarness h;
        h.signIn();
        // The queue holds the held read answer showing ticket 1 open, the held close answer, and
        // an unheld list showing it closed for the refresh that follows the close.
        h.server.enqueue(held(ticketsWith({"open"})));
        h.server.enqueue(held(ok(R"({"status":"closed"})")));
        h.server.enqueueJson(ticketsWith({"closed"}));
        TicketsNotifier holder(h.api());
        // The refresh is sent first, so its answer describes the server before the close.
        auto read = holder.refresh();
        QTRY_COMPARE(h.server.heldCount(), qsizetype(1));
        auto closing = holder.closeTicket(1);
        QTRY_COMPARE(h.server.heldCount(), qsizetype(2));
        // The close is answered first, and closing's empty optional means it succeeded.
        h.server.releaseHeld(1);
        QVERIFY(!await(std::move(closing)));
        QCOMPARE(holder.state().tickets.first().status(), TicketStatus::closed);
        // The older read now answers with ticket 1 open, and the state must still show it closed.
        h.server.releaseHeld(0);
        await(std::move(read));
        QCOMPARE(holder.state().tickets.first().status(), TicketStatus::closed);
        QVERIFY(!holder.state().acceptsReplies(1));
    }

    void conversationLoads_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<LoadingStatus>("status");
        QTest::addColumn<QStringList>("texts");
        // The rows are: two messages in order, an empty conversation that still counts as loaded,
        // and a refusal that ends in error with no messages.
        QTest::newRow("messages") << messagesOf({message(1, "Hi", false), message(2, "Hello", true)})
                                  << LoadingStatus::loaded << strings({"Hi", "Hello"});
        QTest::newRow("none") << messagesOf({}) << LoadingStatus::loaded << QStringList{};
        QTest::newRow("refused") << refusal("Ticket not found.") << LoadingStatus::error << QStringList{};
    }

    void conversationLoads()
    {
        QFETCH(QByteArray, answer);
        QFETCH(LoadingStatus, status);
        QFETCH(QStringList, texts);
        BackendHarness h;
        h.signIn();
        // Ticket 1 is loaded first with one message, so the check that load(7) clears the previous
        // conversation has something to clear.
        h.server.enqueueJson(messagesOf({message(5, "Earlier ticket", false)}));
        h.server.enqueueJson(answer);
        TicketMessagesNotifier holder(h.api());
        await(holder.load(1));
        QList<TicketMessagesState> seen;
        // Every state published during the second load is recorded. Exactly two are expected:
        // loading with no messages, then the result.
        connect(&holder, &StateHolder::changed, this, [&] { seen << holder.state(); });
        await(holder.load(7));
        QCOMPARE(field(h.server.lastRequest(), QStringLiteral("ticket_id")), QStringLiteral("7"));
        // ticketId reports the ticket last asked for, even when that load was refused.
        QCOMPARE(holder.ticketId(), qint64(7));
        QCOMPARE(seen.size(), 2);
        QCOMPARE(seen[0].status, LoadingStatus::loading);
        QVERIFY(seen[0].messages.isEmpty()); // the previous conversation is gone at once
        QCOMPARE(holder.state().status, status);
        QCOMPARE(textsOf(holder.state()), texts);
        QCOMPARE(holder.state().error.has_value(), status == LoadingStatus::error);
        QVERIFY(!holder.state().sending);
    }

    void reply_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("accepted") << replyAnswer(3, "Thanks") << true;
        QTest::newRow("refused") << refusal("This ticket is closed.") << false;
        // A success envelope whose message is a string rather than a record does not count as an
        // accepted reply.
        QTest::newRow("confirmation text only") << ok(R"({"message":"Reply sent"})") << false;
    }

    void reply()
    {
        QFETCH(QByteArray, answer);
        QFETCH(bool, accepted);
        BackendHarness h;
        h.signIn();
        // The conversation of ticket 7 starts with two messages, and the reply's bubble is
        // expected after them.
        h.server.enqueueJson(messagesOf({message(1, "Hi", false), message(2, "Hello", true)}));
        h.server.enqueueJson(answer);
        TicketMessagesNotifier holder(h.api());
        await(holder.load(7));
        QList<bool> sending;
        // The sending flag is recorded at each publication. It must be true at some point and
        // false at the last.
        connect(&holder, &StateHolder::changed, this, [&] { sending << holder.state().sending; });
        QCOMPARE(await(holder.sendReply(7, QStringLiteral("Thanks"))), accepted);
        QCOMPARE(field(h.server.lastRequest(), QStringLiteral("ticket_id")), QStringLiteral("7"));
        QCOMPARE(field(h.server.lastRequest(), QStringLiteral("message")), QStringLiteral("Thanks"));
        QVERIFY(sending.contains(true));
        QCOMPARE(sending.last(), false);
        QCOMPARE(holder.state().status, LoadingStatus::loaded);
        // An accepted reply appends the returned record's text after the existing ones, while a
        // failed one leaves the list as it was.
        QCOMPARE(textsOf(holder.state()), accepted ? (strings({"Hi", "Hello", "Thanks"})) : (strings({"Hi", "Hello"})));
        // The error is set only on failure, and the status stays loaded in both cases.
        QCOMPARE(holder.state().error.has_value(), !accepted);
        if (!accepted)
            QVERIFY(!holder.state().error->isEmpty());
    }

    // Answers about the ticket the user has left change nothing in the one
    // opened since: neither a late load nor a late reply.
    void answersForAnotherTicketAreDropped_data()
    {
        QTest::addColumn<bool>("lateReply");
        QTest::newRow("late load") << false;
        QTest::newRow("late reply") << true;
    }

    void answersForAnotherTicketAreDropped()
    {
        QFETCH(bool, lateReply);
        BackendHarness h;
        h.signIn();
        TicketMessagesNotifier holder(h.api());
        // Both tasks start out empty, and only the one for the chosen case is started.
        QCoro::Task<void> lateLoad;
        QCoro::Task<bool> lateSend;
        // In the late-reply case ticket A loads normally and its reply is held. Otherwise A's load
        // itself is held.
        if (lateReply) {
            h.server.enqueueJson(messagesOf({message(1, "About A", false)}));
            await(holder.load(1));
            h.server.enqueue(held(replyAnswer(9, "Reply to A")));
            lateSend = holder.sendReply(1, QStringLiteral("Reply to A"));
        } else {
            h.server.enqueue(held(messagesOf({message(1, "About A", false)})));
            lateLoad = holder.load(1);
        }
        QTRY_COMPARE(h.server.heldCount(), qsizetype(1));
        // Ticket B is opened while A's answer is still held at the server.
        h.server.enqueueJson(messagesOf({message(2, "About B", true)}));
        await(holder.load(2));
        const TicketMessagesState shown = holder.state();
        QCOMPARE(textsOf(shown), strings({"About B"}));
        QVERIFY(!shown.sending);
        QSignalSpy changed(&holder, &StateHolder::changed);
        // A's answer is released now, after B is shown. The holder must publish nothing, and its
        // state must equal the snapshot.
        h.server.releaseHeld(0);
        if (lateReply)
            QVERIFY(await(std::move(lateSend))); // it went through, on A
        else
            await(std::move(lateLoad));
        QCOMPARE(changed.count(), 0);
        QVERIFY(holder.state() == shown);
    }

    // Two replies in flight, answered in either order: `sending` holds until
    // both have ended, and the bubbles keep the order in which they were sent.
    void overlappingRepliesKeepTheirOrder_data()
    {
        // secondAnswersFirst chooses the release order, firstFails swaps the first answer for a
        // refusal, and texts is the expected final list of bubbles.
        QTest::addColumn<bool>("secondAnswersFirst");
        QTest::addColumn<bool>("firstFails");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("in order") << false << false << strings({"Hi", "one", "two"});
        QTest::newRow("out of order") << true << false << strings({"Hi", "one", "two"});
        QTest::newRow("first refused, answered last") << true << true << strings({"Hi", "two"});
        QTest::newRow("first refused, answered first") << false << true << strings({"Hi", "two"});
    }

    void overlappingRepliesKeepTheirOrder()
    {
        QFETCH(bool, secondAnswersFirst);
        QFETCH(bool, firstFails);
        QFETCH(QStringList, texts);
        BackendHarness h;
        h.signIn();
        h.server.enqueueJson(messagesOf({message(1, "Hi", true)}));
        TicketMessagesNotifier holder(h.api());
        await(holder.load(4));
        // The answers are held in sending order: index 0 answers "one" and index 1 answers "two".
        h.server.enqueue(held(firstFails ? refusal("Slow down") : replyAnswer(10, "one")));
        h.server.enqueue(held(replyAnswer(11, "two")));
        auto first = holder.sendReply(4, QStringLiteral("one"));
        // Waiting for the first request to be held before sending the second keeps the indexes in
        // that order.
        QTRY_COMPARE(h.server.heldCount(), qsizetype(1));
        auto second = holder.sendReply(4, QStringLiteral("two"));
        QTRY_COMPARE(h.server.heldCount(), qsizetype(2));
        QVERIFY(holder.state().sending);

        // Index 1 is released first when the second reply is to be answered first.
        h.server.releaseHeld(secondAnswersFirst ? 1 : 0);
        if (secondAnswersFirst) {
            QVERIFY(await(std::move(second)));
            // Waits for the reply sent before it.
            QCOMPARE(textsOf(holder.state()), strings({"Hi"}));
        } else {
            QCOMPARE(await(std::move(first)), !firstFails);
        }
        // sending stays true while the other reply is still held.
        QVERIFY(holder.state().sending);
        h.server.releaseHeld(0);
        if (secondAnswersFirst)
            QCOMPARE(await(std::move(first)), !firstFails);
        else
            QVERIFY(await(std::move(second)));
        // Even when "two" is answered first it appears after "one", giving Hi, one, two. When the
        // first is refused, its bubble never appears and the list is Hi, two.
        QCOMPARE(textsOf(holder.state()), texts);
        QVERIFY(!holder.state().sending);
        // The status stays loaded even in the rows where a reply was refused.
        QCOMPARE(holder.state().status, LoadingStatus::loaded);
    }
};

QTEST_GUILESS_MAIN(TestTicketHolders)
#include "tst_ticket_holders.moc"
