/*
 * Tests the notifications holder against a scripted backend, each case on its own signed-in
 * harness. Answers are built by listOf and refusal, then queued or held on the server. The
 * holder's load(), refresh(), dismiss() and dismissAll() are awaited while the states published
 * through changed are recorded. Failures empty the list and a refused dismissal leaves the state
 * untouched. In overlaps, a stale refresh answer neither publishes nor restores a dismissed entry,
 * and an accepted dismissal filters whichever list is current when it lands. The last case checks
 * the static type-to-tab lookup.
 */
#include "providers/notifications_provider.h"
#include "services/notification_service.h"
#include "support/test_helpers.h"

#include <QSignalSpy>
#include <QTest>

using namespace quorvane;
using namespace quorvane::testing;

namespace {

// Builds a success answer with one notification of type sale per (id, read) pair, titled "T" plus
// the id. A comma goes only between items, so {{1,false},{2,true}} yields two entries and an empty
// list yields an empty notifications array.
QByteArray listOf(std::initializer_list<std::pair<int, bool>> entries)
{
    QByteArray items;
    for (const auto &[id, read] : entries) {
        if (!items.isEmpty())
            items += ',';
        items += "{\"id\":" + QByteArray::number(id) + ",\"type\":\"sale\",\"title\":\"T" + QByteArray::number(id)
            + "\",\"message\":\"m\",\"is_read\":" + (read ? "true" : "false") + '}';
    }
    return "{\"success\":true,\"data\":{\"notifications\":[" + items + "]}}";
}

// The message is inserted as is, so callers pass text without quotes or backslashes.
QByteArray refusal(const QByteArray &message)
{
    return "{\"success\":false,\"data\":{\"message\":\"" + message + "\"}}";
}

// Keeps list order and duplicates, so comparisons also check order.
QList<qint64> idsOf(const NotificationsState &state)
{
    QList<qint64> ids;
    for (const AppNotification &n : state.notifications)
        ids.append(n.id());
    return ids;
}

// Tells a dismissal from a list request by its form body: a single dismissal sends notification_id
// and a dismiss-all sends all=1.
bool isDismissRequest(const RecordedRequest &request)
{
    return request.body.contains("notification_id=") || request.body.contains("all=1");
}

} // namespace

class TestNotificationsProvider : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void loadPublishesLoadingThenTheList()
    {
        BackendHarness h;
        h.signIn();
        // Ids 1 and 3 are unread, which gives the unread count of 2 below.
        h.server.enqueueJson(listOf({{1, false}, {2, true}, {3, false}}));
        NotificationsNotifier notifier(h.api());
        QList<LoadingStatus> seen;
        connect(&notifier, &StateHolder::changed, this, [&] { seen.append(notifier.state().status); });
        await(notifier.load());
        QCOMPARE(seen, (QList<LoadingStatus>{LoadingStatus::loading, LoadingStatus::loaded}));
        QCOMPARE(idsOf(notifier.state()), (QList<qint64>{1, 2, 3}));
        QCOMPARE(notifier.state().unreadCount(), 2);
        QVERIFY(!notifier.state().error);
        // The request's first form field is read as the action name.
        QCOMPARE(h.server.lastRequest().formFields().value(0).second, QStringLiteral("quorvane_mobile_notifications"));
    }

    // Load and refresh failures end in the error state with an empty list.
    void failuresEmptyTheList_data()
    {
        QTest::addColumn<bool>("viaRefresh");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("error");
        // The row without a list is a success answer that still counts as a failure; its empty
        // expected error only demands some non-empty message.
        QTest::newRow("refused load") << false << refusal("Server busy") << QStringLiteral("Server busy");
        QTest::newRow("refused refresh") << true << refusal("Server busy") << QStringLiteral("Server busy");
        QTest::newRow("refresh without a list") << true << QByteArray(R"({"success":true,"data":{}})") << QString();
    }

    void failuresEmptyTheList()
    {
        QFETCH(bool, viaRefresh);
        QFETCH(QByteArray, body);
        QFETCH(QString, error);
        BackendHarness h;
        h.signIn();
        // Two unread entries are loaded first, so the failure can be seen dropping the count from
        // 2 to 0.
        h.server.enqueueJson(listOf({{1, false}, {2, false}}));
        h.server.enqueueJson(body);
        NotificationsNotifier notifier(h.api());
        await(notifier.load());
        QCOMPARE(notifier.state().unreadCount(), 2);
        QList<LoadingStatus> seen;
        connect(&notifier, &StateHolder::changed, this, [&] { seen.append(notifier.state().status); });
        await(viaRefresh ? notifier.refresh() : notifier.load());
        if (viaRefresh)
            QCOMPARE(seen, QList<LoadingStatus>{LoadingStatus::error}); // no loading state on a refresh
        else
            QCOMPARE(seen, (QList<LoadingStatus>{LoadingStatus::loading, LoadingStatus::error}));
        QCOMPARE(notifier.state().status, LoadingStatus::error);
        QVERIFY(notifier.state().notifications.isEmpty());
        QCOMPARE(notifier.state().unreadCount(), 0);
        QVERIFY(notifier.state().error.has_value());
        if (!error.isEmpty())
            QCOMPARE(*notifier.state().error, error);
        else
            QVERIFY(!notifier.state().error->isEmpty());
    }

    void dismissRemovesEveryEntryWithTheId()
    {
        BackendHarness h;
        h.signIn();
        // Id 7 is listed twice, once unread and once read; dismiss(7) must remove both, leaving
        // only 8.
        h.server.enqueueJson(listOf({{7, false}, {8, false}, {7, true}}));
        NotificationsNotifier notifier(h.api());
        await(notifier.load());
        await(notifier.dismiss(7));
        QCOMPARE(idsOf(notifier.state()), QList<qint64>{8});
        QCOMPARE(notifier.state().status, LoadingStatus::loaded);
        // The dismissal is the last request, and its form carries the id as the text "7".
        const auto fields = h.server.lastRequest().formFields();
        QVERIFY(fields.contains(qMakePair(QStringLiteral("action"), QStringLiteral("quorvane_mobile_dismiss_notification"))));
        QVERIFY(fields.contains(qMakePair(QStringLiteral("notification_id"), QStringLiteral("7"))));
    }

    // A refresh overtaken by a newer one: its answer, arriving last, publishes nothing.
    void olderAnswerArrivingLastPublishesNothing()
    {
        BackendHarness h;
        h.signIn();
        ScriptedReply slow = ScriptedReply::json(listOf({{1, false}}));
        slow.delayMs = 300;
        h.server.enqueue(slow);
        h.server.enqueueJson(listOf({{2, false}, {3, true}}));
        NotificationsNotifier notifier(h.api());
        auto first = notifier.refresh();
        // Waiting for the first request to reach the server makes it take the delayed single-entry
        // answer, so the second refresh gets [2, 3].
        QTRY_COMPARE(h.server.requestCount(), qsizetype(1));
        await(notifier.refresh());
        QCOMPARE(idsOf(notifier.state()), (QList<qint64>{2, 3}));
        // Set up after the newer refresh so it counts only what the older answer publishes.
        QSignalSpy spy(&notifier, &StateHolder::changed);
        await(std::move(first));
        QCOMPARE(spy.count(), 0);
        QCOMPARE(idsOf(notifier.state()), (QList<qint64>{2, 3}));
    }

    // The dismissal filters the list current when the backend accepts, which a
    // refresh replaced while the dismissal was in flight.
    void dismissDuringARefreshFiltersTheRefreshedList()
    {
        BackendHarness h;
        h.signIn();
        h.server.enqueueJson(listOf({{1, false}, {2, false}, {3, false}}));
        NotificationsNotifier notifier(h.api());
        await(notifier.load());
        // From here the responder answers every request: dismissals with success after 400 ms,
        // anything else with [2, 3, 4]. The refresh lands while dismiss(2) is pending, and the
        // accepted dismissal then removes 2 from [2, 3, 4], leaving [3, 4].
        h.server.setResponder([](const RecordedRequest &request) {
            if (isDismissRequest(request)) {
                ScriptedReply slow = ScriptedReply::json(R"({"success":true,"data":{}})");
                slow.delayMs = 400;
                return slow;
            }
            return ScriptedReply::json(listOf({{2, false}, {3, false}, {4, false}}));
        });
        auto dismissal = notifier.dismiss(2);
        await(notifier.refresh());
        QCOMPARE(idsOf(notifier.state()), (QList<qint64>{2, 3, 4})); // the refresh landed first
        await(std::move(dismissal));
        QCOMPARE(idsOf(notifier.state()), (QList<qint64>{3, 4}));
    }

    // A refresh sent before a dismissal was accepted answers with the
    // notification still listed: it must not bring the notification back.
    void dismissedStaysGoneWhenAnEarlierRefreshAnswers_data()
    {
        QTest::addColumn<bool>("all");
        QTest::addColumn<QList<qint64>>("left");
        QTest::newRow("dismiss") << false << QList<qint64>{1, 3};
        QTest::newRow("dismiss all") << true << QList<qint64>{};
    }

    void dismissedStaysGoneWhenAnEarlierRefreshAnswers()
    {
        QFETCH(bool, all);
        QFETCH(QList<qint64>, left);
        BackendHarness h;
        h.signIn();
        h.server.enqueueJson(listOf({{1, false}, {2, false}, {3, false}}));
        NotificationsNotifier notifier(h.api());
        await(notifier.load());
        // Both replies are held so the test decides their order: the refresh's request is held
        // first (index 0) and the dismissal's second (index 1).
        ScriptedReply staleList = ScriptedReply::json(listOf({{1, false}, {2, false}, {3, false}}));
        staleList.held = true;
        ScriptedReply acceptedDismissal = ScriptedReply::json(R"({"success":true,"data":{}})");
        acceptedDismissal.held = true;
        h.server.enqueue(staleList);
        h.server.enqueue(acceptedDismissal);
        auto refresh = notifier.refresh();
        // Waits until the refresh request is held before starting the dismissal, which fixes the
        // queued reply each request gets.
        QTRY_COMPARE(h.server.heldCount(), qsizetype(1));
        auto dismissal = all ? notifier.dismissAll() : notifier.dismiss(2);
        QTRY_COMPARE(h.server.heldCount(), qsizetype(2));
        QVERIFY(isDismissRequest(h.server.lastRequest()));

        // The dismissal is released first and removes 2, or everything for dismiss all, from [1,
        // 2, 3]. The stale refresh answer, released afterwards, still lists all three and must not
        // restore them.
        h.server.releaseHeld(1);
        await(std::move(dismissal));
        QCOMPARE(idsOf(notifier.state()), left);
        h.server.releaseHeld(0);
        await(std::move(refresh));
        QCOMPARE(idsOf(notifier.state()), left);
        QCOMPARE(notifier.state().status, LoadingStatus::loaded);
    }

    void refusedChangesLeaveTheList_data()
    {
        QTest::addColumn<bool>("all");
        QTest::newRow("dismiss") << false;
        QTest::newRow("dismiss all") << true;
    }

    void refusedChangesLeaveTheList()
    {
        QFETCH(bool, all);
        BackendHarness h;
        h.signIn();
        h.server.enqueueJson(listOf({{1, false}, {2, false}}));
        h.server.enqueueJson(refusal("Not allowed"));
        NotificationsNotifier notifier(h.api());
        await(notifier.load());
        // Snapshot compared with == below; a refused dismissal must neither publish nor alter
        // anything.
        const NotificationsState before = notifier.state();
        QSignalSpy changed(&notifier, &StateHolder::changed);
        await(all ? notifier.dismissAll() : notifier.dismiss(1));
        QCOMPARE(changed.count(), 0);
        QVERIFY(notifier.state() == before);
    }

    void dismissAllEmptiesTheList()
    {
        BackendHarness h;
        h.signIn();
        h.server.enqueueJson(listOf({{1, false}, {2, false}}));
        NotificationsNotifier notifier(h.api());
        await(notifier.load());
        await(notifier.dismissAll());
        QCOMPARE(notifier.state().status, LoadingStatus::loaded);
        QVERIFY(notifier.state().notifications.isEmpty());
        // dismissAll sends all=1 as a form field.
        QVERIFY(h.server.lastRequest().formFields().contains(qMakePair(QStringLiteral("all"), QStringLiteral("1"))));
    }

    void tabForType_data()
    {
        // An empty optional key stands for a notification without a type; an empty optional tab
        // means no tab is chosen.
        QTest::addColumn<std::optional<QString>>("key");
        QTest::addColumn<std::optional<int>>("tab");
        const auto key = [](const char *k) { return std::optional<QString>(QString::fromLatin1(k)); };
        QTest::newRow("storefront_sale") << key("storefront_sale") << std::optional<int>(1);
        QTest::newRow("new_client") << key("new_client") << std::optional<int>(1);
        QTest::newRow("payment_failed") << key("payment_failed") << std::optional<int>(3);
        QTest::newRow("low_balance") << key("low_balance") << std::optional<int>(3);
        QTest::newRow("renewal") << key("renewal") << std::optional<int>(3);
        QTest::newRow("announcement") << key("announcement") << std::optional<int>(0);
        QTest::newRow("service_activated") << key("service_activated") << std::optional<int>();
        // Keys match exactly, so a different case gives no tab. A known-looking key without a
        // mapping, such as service_activated, gives none too.
        QTest::newRow("not exact") << key("Low_Balance") << std::optional<int>();
        QTest::newRow("unknown") << key("sale") << std::optional<int>();
        QTest::newRow("none") << std::optional<QString>() << std::optional<int>();
    }

    void tabForType()
    {
        QFETCH(std::optional<QString>, key);
        QFETCH(std::optional<int>, tab);
        // Static, so no holder or backend is needed.
        QCOMPARE(NotificationService::getTabForNotificationType(key), tab);
    }
};

// Runs the private slots as tests in a core application without a GUI.
QTEST_GUILESS_MAIN(TestNotificationsProvider)
#include "tst_notifications_provider.moc"
