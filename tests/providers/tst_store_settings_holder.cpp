// The store holder's changes: what each sends, what it publishes while it
// runs and after, refusals, overlapping changes and late answers.
#include "providers/store_settings_provider.h"
#include "fakes/process_lifetime.h"
#include "support/test_helpers.h"

#include <QTest>

using namespace quorvane;
using namespace quorvane::testing;

namespace {

const QByteArray accepted = R"({"success":true,"data":{}})";

// Wraps comma-separated JSON members, given without braces, into a successful answer that carries
// a store_settings object; an empty argument gives an empty store_settings object.
QByteArray store(const QByteArray &fields)
{
    return R"({"success":true,"data":{"store_settings":{)" + fields + "}}}";
}

// Builds a refused answer whose data.message is the given text, which is pasted in as it is, so
// callers pass plain text that needs no JSON escaping.
QByteArray refusal(const char *message)
{
    return QByteArray(R"({"success":false,"data":{"message":")") + message + "\"}}";
}

// Scans the form fields in the order they were sent and returns the first match; a missing field
// yields the marker "<absent>", so it never equals an expected empty value such as the removed
// custom domain's.
QString field(const RecordedRequest &request, const QString &name)
{
    for (const auto &[key, value] : request.formFields()) {
        if (key == name)
            return value;
    }
    return QStringLiteral("<absent>");
}

using Change = StoreSettingsNotifier::Outcome (*)(StoreSettingsNotifier &);

// The failure of a change that also hands back a value.
StoreSettingsNotifier::Outcome failureOf(QCoro::Task<Attempted<QString>> changing)
{
    // Awaits the custom-domain change to its end and keeps only the failure, so that the change
    // fits the Change signature the other rows share.
    const Attempted<QString> answer = co_await std::move(changing);
    // A successful Attempted converts to true; its value, the target the backend hands back, is
    // dropped because these tests compare only failures.
    if (answer)
        co_return std::nullopt;
    co_return answer.failure;
}

} // namespace

// Registers the function-pointer type with Qt's metatype system so QTest::addColumn and QFETCH can
// carry it as a data column.
Q_DECLARE_METATYPE(Change)

class TestStoreSettingsHolder : public QObject
{
    Q_OBJECT

private:
    // Points to the one harness kept by forProcessLifetime; init reassigns it and signs in before
    // each test, and this class does not own it.
    BackendHarness *h = nullptr;

    // A holder with the store at margin 30, name "Old", currency USD.
    std::unique_ptr<StoreSettingsNotifier> loadedHolder()
    {
        // Answers load() with a known record that later checks compare against; storefront_active
        // false is what the refusal test checks stays off.
        h->server.enqueueJson(store(R"("profit_margin":30,"portal_name":"Old","currency":"USD","storefront_active":false)"));
        auto holder = std::make_unique<StoreSettingsNotifier>(h->api());
        // Awaiting the load puts the record in place before any change runs, so margin and name
        // checks start from it.
        testing::await(holder->load());
        // Dropping the load's recorded request lets each test count only the requests its own
        // change sends.
        h->server.clearRequests();
        return holder;
    }

    // Each row gives the change to run, the action suffix expected after "quorvane_mobile_", one
    // form field with its expected value, and what the holder publishes while the change runs.
    static void addChanges()
    {
        QTest::addColumn<Change>("change");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        // "saving": the store card's busy layer; "margin": the new margin at once; "nothing".
        QTest::addColumn<QString>("shows");
        // Capture-less lambdas convert to the Change function pointer, which is why every row
        // wraps its lambda in Change(...).
        QTest::newRow("storefront on")
            << Change([](StoreSettingsNotifier &n) { return n.toggleStorefront(true); }) << "toggle_storefront"
            << "enabled" << "1" << "saving";
        QTest::newRow("chat off")
            << Change([](StoreSettingsNotifier &n) { return n.toggleSupportChat(false); }) << "toggle_chat"
            << "enabled" << "0" << "saving";
        // This row and the next two check that multi-character symbols, right-to-left text and
        // form-reserved characters (&, =, +, %) come back unchanged in the decoded form field.
        QTest::newRow("currency with a two-letter symbol")
            << Change([](StoreSettingsNotifier &n) { return n.updateCurrency(QStringLiteral("BRL"), QStringLiteral("R$")); })
            << "update_currency" << "currency_symbol" << "R$" << "saving";
        QTest::newRow("currency written right to left")
            << Change([](StoreSettingsNotifier &n) {
                   return n.updateCurrency(QStringLiteral("AED"), QStringLiteral("د.إ"));
               })
            << "update_currency" << "currency_symbol" << "د.إ" << "saving";
        QTest::newRow("name with form characters")
            << Change([](StoreSettingsNotifier &n) { return n.updateStoreName(QStringLiteral("Bo & Co=1+1%")); })
            << "update_store_name" << "portal_name" << "Bo & Co=1+1%" << "saving";
        // The margin is the only row whose new value shows before the backend answers; the test
        // checks this on the first published state.
        QTest::newRow("margin")
            << Change([](StoreSettingsNotifier &n) { return n.updateProfitMargin(65); }) << "update_profit_margin"
            << "profit_margin" << "65" << "margin";
        QTest::newRow("sub-domain")
            << Change([](StoreSettingsNotifier &n) { return n.updateSubdomain(QStringLiteral("shop")); })
            << "update_subdomain" << "subdomain" << "shop" << "nothing";
        // The custom-domain change returns Attempted<QString> rather than an Outcome, so failureOf
        // adapts it to the row type.
        QTest::newRow("custom domain")
            << Change([](StoreSettingsNotifier &n) { return failureOf(n.updateCustomDomain(QStringLiteral("a.example"))); })
            << "update_custom_domain" << "custom_domain" << "a.example" << "nothing";
        // Removing the domain must still send custom_domain with an empty value; if the field were
        // left out, field() would return "<absent>" and the row would fail.
        QTest::newRow("custom domain removed")
            << Change([](StoreSettingsNotifier &n) { return failureOf(n.updateCustomDomain(QString())); })
            << "update_custom_domain" << "custom_domain" << "" << "nothing";
        // Only the secondary colour is checked here, although the primary travels in the same
        // request.
        QTest::newRow("colours")
            << Change([](StoreSettingsNotifier &n) {
                   return n.updateColors(QStringLiteral("#0f172a"), QStringLiteral("#1e293b"));
               })
            << "update_colors" << "secondary_color" << "#1e293b" << "nothing";
    }

private Q_SLOTS:
    void init()
    {
        h = &forProcessLifetime<BackendHarness>();
        h->signIn();
    }

    void changeSendsThenPublishesTheFreshRecord_data() { addChanges(); }

    // Every change: its request, then `dashboard`; busy only for the store
    // card's pessimistic ones; the backend's fresh record is what stays.
    void changeSendsThenPublishesTheFreshRecord()
    {
        QFETCH(Change, change);
        QFETCH(QString, action);
        // This local named field hides the helper function, which is why the calls below reach the
        // helper as ::field.
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QString, shows);
        auto holder = loadedHolder();
        // Queued in order: the acceptance for the change, then a dashboard record that differs
        // from the loaded one in name, margin and currency, so the final state shows which record
        // stayed.
        h->server.enqueueJson(accepted);
        h->server.enqueueJson(store(R"("profit_margin":65,"portal_name":"Fresh","currency":"EUR")"));
        QList<StoreSettingsState> published;
        // Keeps every published state in order, so the checks below can see what showed before the
        // fresh record arrived.
        connect(holder.get(), &StateHolder::changed, this, [&] { published << holder->state(); });

        const std::optional<QString> failure = testing::await(change(*holder));
        QVERIFY(!failure);
        // Exactly two requests, the change and one dashboard read; a second read would take an
        // unqueued answer and show up here.
        QCOMPARE(h->server.requestCount(), qsizetype(2));
        QCOMPARE(::field(h->server.requests()[0], QStringLiteral("action")), QStringLiteral("quorvane_mobile_") + action);
        QCOMPARE(::field(h->server.requests()[0], field), value);
        QCOMPARE(::field(h->server.requests()[1], QStringLiteral("action")), QStringLiteral("quorvane_mobile_dashboard"));

        // Any published state with isSaving set counts, because the busy flag is raised in one
        // state and cleared in a later one.
        bool sawSaving = false;
        for (const StoreSettingsState &state : published)
            sawSaving = sawSaving || state.isSaving;
        QCOMPARE(sawSaving, shows == u"saving");
        if (shows == u"saving") {
            // Nothing changes on screen before the backend's record arrives.
            QCOMPARE(published.first().settings->storeName(), QStringLiteral("Old"));
        } else if (shows == u"margin") {
            // The margin shows at once.
            QCOMPARE(published.first().settings->profitMargin(), qint64(65));
            QCOMPARE(published.first().settings->storeName(), QStringLiteral("Old"));
        } else {
            // The first record published is the backend's.
            QCOMPARE(published.size(), 1);
        }
        QCOMPARE(holder->state().status, LoadingStatus::loaded);
        QCOMPARE(holder->state().settings->storeName(), QStringLiteral("Fresh"));
        QCOMPARE(holder->state().settings->currency(), QStringLiteral("EUR"));
        QVERIFY(!holder->state().isSaving);
        QVERIFY(!holder->state().error);
    }

    void refusedChangeKeepsWhatTheStoreHas_data()
    {
        QTest::addColumn<QByteArray>("fresh"); // empty: the change itself is refused
        QTest::addColumn<QString>("error");
        QTest::newRow("refused") << QByteArray() << QStringLiteral("Not allowed");
        // The change itself is accepted, but the dashboard read that follows is refused; the
        // change then hands back that read's message.
        QTest::newRow("accepted, fresh read refused") << refusal("Read failed") << QStringLiteral("Read failed");
        // A fresh record whose currency is a number fails to parse, and the parse message becomes
        // the change's failure.
        QTest::newRow("accepted, fresh record malformed")
            << store(R"("currency":5)") << QStringLiteral("Unexpected response from server: \"currency\" is not text");
    }

    // A refusal (or a failed fresh read) is reported and leaves the record as
    // it was before the change; for the margin, the old margin comes back.
    void refusedChangeKeepsWhatTheStoreHas()
    {
        QFETCH(QByteArray, fresh);
        QFETCH(QString, error);
        // All eight changes run against every row, each on a freshly loaded holder, so one
        // change's outcome cannot leak into the next.
        const QList<std::pair<QString, Change>> changes = {
            {QStringLiteral("storefront"), [](StoreSettingsNotifier &n) { return n.toggleStorefront(true); }},
            {QStringLiteral("chat"), [](StoreSettingsNotifier &n) { return n.toggleSupportChat(true); }},
            {QStringLiteral("currency"),
             [](StoreSettingsNotifier &n) { return n.updateCurrency(QStringLiteral("EUR"), QStringLiteral("€")); }},
            {QStringLiteral("name"), [](StoreSettingsNotifier &n) { return n.updateStoreName(QStringLiteral("New")); }},
            {QStringLiteral("margin"), [](StoreSettingsNotifier &n) { return n.updateProfitMargin(90); }},
            {QStringLiteral("sub-domain"), [](StoreSettingsNotifier &n) { return n.updateSubdomain(QStringLiteral("s")); }},
            {QStringLiteral("custom domain"),
             [](StoreSettingsNotifier &n) { return failureOf(n.updateCustomDomain(QStringLiteral("a.example"))); }},
            {QStringLiteral("colours"),
             [](StoreSettingsNotifier &n) { return n.updateColors(QStringLiteral("#0f172a"), QStringLiteral("#1e293b")); }},
        };
        for (const auto &[name, change] : changes) {
            auto holder = loadedHolder();
            if (!fresh.isEmpty()) {
                h->server.enqueueJson(accepted);
                h->server.enqueueJson(fresh);
            } else {
                h->server.enqueueJson(refusal("Not allowed"));
            }
            const std::optional<QString> failure = testing::await(change(*holder));
            const QString expected = error;
            // QVERIFY2 puts the change's name in the failure message, so a failing pass shows
            // which change broke.
            QVERIFY2(failure && *failure == expected, qPrintable(name));
            // An outright refusal sends one request, because no fresh read follows it; an accepted
            // change sends its read as well.
            QCOMPARE(h->server.requestCount(), qsizetype(fresh.isEmpty() ? 1 : 2));
            const StoreSettingsState &state = holder->state();
            // The status stays loaded even on failure, because the error is kept beside the record
            // rather than replacing it.
            QCOMPARE(state.status, LoadingStatus::loaded);
            QCOMPARE(state.error.value_or(QString()), expected);
            QVERIFY(!state.isSaving);
            // Margin 30 shows that the margin row's at-once display was undone, along with the
            // untouched name, currency and storefront.
            QCOMPARE(state.settings->profitMargin(), qint64(30));
            QCOMPARE(state.settings->storeName(), QStringLiteral("Old"));
            QCOMPARE(state.settings->currency(), QStringLiteral("USD"));
            QVERIFY(!state.settings->storefrontActive());
        }
    }

    void marginWithoutRecordPublishesNothingUntilTheAnswer()
    {
        // Without load() the holder has no record, so the margin cannot be shown at once; the only
        // state published is the fresh record with 44.
        StoreSettingsNotifier holder(h->api());
        h->server.enqueueJson(accepted);
        h->server.enqueueJson(store(R"("profit_margin":44)"));
        QList<StoreSettingsState> published;
        connect(&holder, &StateHolder::changed, this, [&] { published << holder.state(); });
        QVERIFY(!testing::await(holder.updateProfitMargin(44)));
        QCOMPARE(published.size(), 1);
        QCOMPARE(holder.state().settings->profitMargin(), qint64(44));
    }

    // isSaving is a count: the first of two overlapping changes to end
    // leaves it set for the other.
    void overlappingChangesStayBusyUntilTheLastEnds()
    {
        auto holder = loadedHolder();
        // Answers by request content rather than queue order, because the two changes' requests
        // interleave.
        h->server.setResponder([](const RecordedRequest &request) {
            ScriptedReply reply = ScriptedReply::json(accepted);
            // The name change's acceptance waits 500 ms, so the chat change ends first while the
            // name change still runs.
            if (::field(request, QStringLiteral("portal_name")) == u"Slow")
                reply.delayMs = 500;
            if (::field(request, QStringLiteral("action")) == u"quorvane_mobile_dashboard")
                reply = ScriptedReply::json(store(R"("portal_name":"Any")"));
            return reply;
        });
        auto slow = holder->updateStoreName(QStringLiteral("Slow"));
        auto fast = holder->toggleSupportChat(true);
        QVERIFY(holder->state().isSaving);
        QVERIFY(!testing::await(std::move(fast)));
        // The chat change has ended, but the name change still running keeps the holder busy.
        QVERIFY(holder->state().isSaving);
        QVERIFY(!testing::await(std::move(slow)));
        QVERIFY(!holder->state().isSaving);
        // Clearing the responder returns the shared harness to queued answers for the tests that
        // follow.
        h->server.setResponder({});
    }

    // Two quick changes whose fresh reads answer out of order: the newer
    // change's record stays.
    void olderFreshRecordArrivingLastIsDropped()
    {
        auto holder = loadedHolder();
        // Counts dashboard reads in the order the server receives them, so the first read always
        // belongs to the first change.
        int reads = 0;
        h->server.setResponder([&reads](const RecordedRequest &request) {
            if (::field(request, QStringLiteral("action")) == u"quorvane_mobile_dashboard") {
                // The first read belongs to the first change: slow and older.
                ScriptedReply reply = ScriptedReply::json(store(++reads == 1 ? R"("profit_margin":40)" : R"("profit_margin":60)"));
                reply.delayMs = reads == 1 ? 700 : 0;
                return reply;
            }
            ScriptedReply reply = ScriptedReply::json(accepted);
            // Delaying the 60 change's acceptance by 300 ms means its read is sent at about 300 ms
            // and answers at once, while the first read (40) answers at about 700 ms, after the
            // newer record.
            reply.delayMs = ::field(request, QStringLiteral("profit_margin")) == u"60" ? 300 : 0;
            return reply;
        });
        auto first = holder->updateProfitMargin(40);
        auto second = holder->updateProfitMargin(60);
        QVERIFY(!testing::await(std::move(second)));
        QCOMPARE(holder->state().settings->profitMargin(), qint64(60));
        QVERIFY(!testing::await(std::move(first)));
        QCOMPARE(reads, 2);
        // After the late read carrying 40 arrives, the margin is still 60: that record was
        // dropped, yet the first change still reports success.
        QCOMPARE(holder->state().settings->profitMargin(), qint64(60));
        h->server.setResponder({});
    }

    // A refresh started before a change is confirmed cannot bring back the old record.
    void readStartedBeforeAConfirmedChangeIsDropped()
    {
        auto holder = loadedHolder();
        // The refresh takes this first queued answer, which carries the old name and is delayed
        // 500 ms; it arrives after the name change and its fresh read have ended.
        ScriptedReply slowRead = ScriptedReply::json(store(R"("portal_name":"Old")"));
        slowRead.delayMs = 500;
        h->server.enqueue(slowRead);
        h->server.enqueueJson(accepted);
        h->server.enqueueJson(store(R"("portal_name":"New")"));
        auto read = holder->refresh();
        // Waiting until the refresh's request is recorded makes sure it has taken the first queued
        // answer before the name change sends.
        QTRY_COMPARE(h->server.requestCount(), qsizetype(1));
        QVERIFY(!testing::await(holder->updateStoreName(QStringLiteral("New"))));
        testing::await(std::move(read));
        QCOMPARE(holder->state().settings->storeName(), QStringLiteral("New"));
    }

    // A refused margin puts nothing back over a margin chosen after it.
    void refusedMarginKeepsALaterMargin()
    {
        auto holder = loadedHolder();
        ScriptedReply refused = ScriptedReply::json(refusal("Too high"));
        refused.held = true;
        h->server.enqueue(refused);
        h->server.enqueueJson(accepted);
        h->server.enqueueJson(store(R"("profit_margin":80)"));
        auto first = holder->updateProfitMargin(70);
        // The 70 request must already hold the refusal before 80 is sent, so the 80 change takes
        // the acceptance and the fresh record queued after it.
        QTRY_COMPARE(h->server.heldCount(), qsizetype(1));
        QVERIFY(!testing::await(holder->updateProfitMargin(80)));
        QCOMPARE(holder->state().settings->profitMargin(), qint64(80));
        h->server.releaseHeld(0);
        QCOMPARE(testing::await(std::move(first)).value_or(QString()), QStringLiteral("Too high"));
        // The late refusal of 70 would restore the margin held before it, 30, but the later 80
        // stays.
        QCOMPARE(holder->state().settings->profitMargin(), qint64(80));
    }

    void customDomainHandsBackItsTarget()
    {
        auto holder = loadedHolder();
        // The change's own answer carries cname_target, which becomes the Attempted value; the
        // record comes from the fresh read that follows.
        h->server.enqueueJson(R"({"success":true,"data":{"cname_target":"stores.example.net"}})");
        h->server.enqueueJson(store(R"("custom_domain":"shop.example.com")"));
        const Attempted<QString> saved = testing::await(holder->updateCustomDomain(QStringLiteral("shop.example.com")));
        QCOMPARE(saved.value.value_or(QStringLiteral("<none>")), QStringLiteral("stores.example.net"));
        QCOMPARE(holder->state().settings->customDomain(), std::optional(QStringLiteral("shop.example.com")));
    }

    // The panel and card-payment addresses: fetched when asked for, the
    // failure's text when there is none; the record stays as it is.
    void addressesComeBackOrSayWhy()
    {
        auto holder = loadedHolder();
        // The escaped slashes decode to plain ones, as the comparison below expects; the answer
        // has no record, so it must leave the state untouched.
        h->server.enqueueJson(R"({"success":true,"data":{"url":"https:\/\/panel.test/branding?k=1"}})");
        const Attempted<QString> panel = testing::await(holder->panelAddress(QStringLiteral("branding")));
        QCOMPARE(panel.value.value_or(QString()), QStringLiteral("https://panel.test/branding?k=1"));
        QCOMPARE(::field(h->server.lastRequest(), QStringLiteral("section")), QStringLiteral("branding"));
        h->server.enqueueJson(refusal("No connection page"));
        const Attempted<QString> stripe = testing::await(holder->stripeConnectAddress());
        // A failed Attempted converts to false, and its failure holds the backend's message.
        QVERIFY(!stripe);
        QCOMPARE(stripe.failure, QStringLiteral("No connection page"));
        QCOMPARE(::field(h->server.lastRequest(), QStringLiteral("action")),
                 QStringLiteral("quorvane_mobile_get_stripe_connect_url"));
        // Neither address request replaces the record or sets an error, whether it is answered or
        // refused.
        QCOMPARE(holder->state().settings->storeName(), QStringLiteral("Old"));
        QVERIFY(!holder->state().error);
    }

    // A refused margin change after an accepted one puts back the accepted margin.
    void refusedMarginRestoresTheMarginHeldBefore()
    {
        auto holder = loadedHolder();
        h->server.enqueueJson(accepted);
        h->server.enqueueJson(store(R"("profit_margin":55)"));
        QVERIFY(!testing::await(holder->updateProfitMargin(55)));
        h->server.enqueueJson(refusal("Too high"));
        QList<qint64> margins;
        connect(holder.get(), &StateHolder::changed, this, [&] { margins << holder->state().settings->profitMargin(); });
        QCOMPARE(testing::await(holder->updateProfitMargin(150)).value_or(QString()), QStringLiteral("Too high"));
        // The margin shows 150 at once, then returns to 55, the margin held before this change,
        // rather than the loaded 30.
        QCOMPARE(margins, (QList<qint64>{150, 55}));
    }
};

// Runs the test class without a GUI application object.
QTEST_GUILESS_MAIN(TestStoreSettingsHolder)
#include "tst_store_settings_holder.moc"
