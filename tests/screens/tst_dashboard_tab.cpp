/*
 * Exercises the dashboard tab, its activity-formatting helpers and the force-update screen with Qt
 * Test. Each test gets a fresh ScreenFixture in init, and the activity clock is pinned to
 * fixedNow; cleanup undoes both. A typical test registers a canned backend reply with f->answer
 * and pushes a DashboardTab onto the fixture's navigator. It then drives the store-settings and
 * dashboard providers through the Registry and inspects child widgets found by object name. Both
 * providers are answered from the same "dashboard" reply, so one answer feeds the figures and the
 * store settings. Several tests also save window screenshots to the fixture's output directory.
 */
#include "components/animated_count.h"
#include "components/dashboard_shimmer.h"
#include "components/pull_to_refresh.h"
#include "components/scroll_page.h"
#include "components/text_button.h"
#include "providers/dashboard_provider.h"
#include "providers/offline_provider.h"
#include "providers/store_scroll_provider.h"
#include "providers/store_settings_provider.h"
#include "providers/tab_index_provider.h"
#include "providers/version_gate_provider.h"
#include "screens/dashboard/activity_format.h"
#include "screens/dashboard/activation_checklist_card.h"
#include "screens/dashboard/activity_tile.h"
#include "screens/dashboard/checklist_row.h"
#include "screens/dashboard/dashboard_tab.h"
#include "screens/dashboard/stat_card.h"
#include "screens/force_update/force_update_screen.h"
#include "screen_fixture.h"
#include "support/test_helpers.h"

#include <QAccessible>
#include <QApplication>
#include <QImage>
#include <QScrollArea>
#include <QScrollBar>
#include <QLabel>
#include <QPointer>
#include <QTemporaryDir>
#include <QUrl>
#include <QCoro/QCoroTimer>
#include <QTest>

#include <nlohmann/json.hpp>

using namespace quorvane;
using namespace quorvane::testing;

namespace {

// Monday, March 3, 2025, 12:00 UTC (the tests run with TZ=UTC).
QDateTime fixedNow()
{
    // Converted to local time so it matches how the formatting code reads timestamps; under TZ=UTC
    // the wall clock stays at 12:00 and the date stays March 3.
    return QDateTime(QDate(2025, 3, 3), QTime(12, 0), Qt::UTC).toLocalTime();
}

// Wraps figure fields in the success envelope expected by the providers. For example,
// dashboardJson(R"("balance":1)") gives
// {"success":true,"data":{"balance":1,"store_settings":{"storefront_active":true}}}. The figures
// must hold at least one field, because a comma follows them directly. The default store is live,
// which hides the checklist.
QByteArray dashboardJson(const QByteArray &figures, const QByteArray &store = R"({"storefront_active":true})")
{
    return R"({"success":true,"data":{)" + figures + R"(,"store_settings":)" + store + "}}";
}

// Five events, each in a different time format, measured against fixedNow. A naive local string at
// 11:55 reads "5m ago", and ISO with Z at 10:59 gives 61 minutes, so "1h ago". Epoch seconds a day
// earlier read "1d ago", and a created_at older than a week shows "Feb 20". A message/date pair 30
// seconds earlier reads "just now". Amounts are dollars here and cents inside formatAmount, so -3
// becomes "-$3.00".
const QByteArray fullFigures = R"("user":{"name":"Ann"},"balance":234.5,"active_clients":12,"active_services":30,
 "month_sales":7,"month_revenue":234.5,"recent_activity":[
 {"type":"storefront_sale","description":"Web Hosting for Bo","timestamp":"2025-03-03 11:55:00","amount":25},
 {"type":"purchase","description":"","timestamp":"2025-03-03T10:59:00Z","amount":-3},
 {"type":"topup","description":"Wallet top-up by card","timestamp":1740916800,"amount":50},
 {"type":"new_client","description":"New client Carol signed up","created_at":"2025-02-20T09:00:00Z"},
 {"type":"admin_adjustment","message":"Credit from staff","date":"2025-03-03T11:59:30+00:00","amount":0}])";

// Gathers label texts so a test can check that a string appears anywhere among a widget's labels,
// whatever their order.
QStringList texts(const QList<QLabel *> &labels)
{
    QStringList out;
    for (const QLabel *label : labels)
        out << label->text();
    return out;
}

} // namespace

class TestDashboardTab : public QObject
{
    Q_OBJECT

private:
    // Rebuilt in init and destroyed in cleanup, so no window, navigator or canned answer leaks
    // from one test into the next.
    std::unique_ptr<ScreenFixture> f;

    // The empty first argument means no extra refresh callbacks run alongside the providers on
    // pull-to-refresh. The window is shown so layout and painting happen.
    DashboardTab *showTab()
    {
        auto *tab = new DashboardTab({}, f->navigator);
        f->navigator->push(tab);
        f->window->show();
        return tab;
    }

    // Store settings are awaited before the dashboard, so the checklist decision is already known
    // when the dashboard content is built. storeArrivingAfterTheDashboard covers the reverse
    // order.
    void loadAll()
    {
        testing::await(Registry::instance().read(storeSettingsProvider).load());
        testing::await(Registry::instance().read(dashboardProvider).load());
    }

    // Pending layout and paint events are flushed first, so the grab shows the state the test just
    // asserted rather than a stale frame.
    void screenshot(const QString &name)
    {
        QCoreApplication::processEvents();
        QVERIFY(f->window->grab().save(ScreenFixture::outputDir() + u'/' + name + QStringLiteral(".png")));
    }

private Q_SLOTS:
    // Pinning the clock makes every relative time ("5m ago", "Feb 24") deterministic against
    // Monday noon.
    void init()
    {
        f = std::make_unique<ScreenFixture>();
        activity::setClock(&fixedNow);
    }

    // The fixture is released first so the widgets it owns are gone before the clock is unset for
    // the next test.
    void cleanup()
    {
        f.reset();
        activity::setClock(nullptr);
    }

    // Each row gives a type, an amount in cents and the expected colour, icon, label and amount
    // text. A non-zero amount's sign decides the colour over the type, so a purchase of +2500 is
    // green and a top-up of -300 is red. A zero amount gives empty amount text and the type's own
    // colour. Unknown types show underscores as spaces, grey, with the receipt icon. An empty type
    // has an empty label.
    void colours_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<qint64>("amount"); // cents
        QTest::addColumn<QRgb>("color");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("amountText");
        QTest::newRow("sign wins over type") << "purchase" << qint64(2500) << activity::green << "shopping_bag" << "Purchase" << "+$25.00";
        QTest::newRow("purchase without amount") << "purchase" << qint64(0) << activity::red << "shopping_bag" << "Purchase" << "";
        QTest::newRow("negative topup") << "topup" << qint64(-300) << activity::red << "add_circle_outline" << "Top-up" << "-$3.00";
        QTest::newRow("topup") << "topup" << qint64(0) << activity::green << "add_circle_outline" << "Top-up" << "";
        QTest::newRow("profit") << "profit" << qint64(0) << activity::green << "trending_up" << "Profit" << "";
        QTest::newRow("sale") << "storefront_sale" << qint64(0) << activity::green << "storefront" << "storefront sale" << "";
        QTest::newRow("activated") << "service_activated" << qint64(0) << activity::green << "check_circle" << "service activated" << "";
        QTest::newRow("refund") << "refund" << qint64(0) << activity::red << "undo" << "Refund" << "";
        QTest::newRow("failed") << "payment_failed" << qint64(0) << activity::red << "error" << "payment failed" << "";
        QTest::newRow("admin") << "admin_adjustment" << qint64(0) << activity::blue << "admin_panel_settings" << "Admin adjustment" << "";
        QTest::newRow("new client") << "new_client" << qint64(0) << activity::grey << "person_add" << "new client" << "";
        QTest::newRow("renewal") << "renewal" << qint64(100) << activity::green << "sync" << "renewal" << "+$1.00";
        QTest::newRow("unknown") << "refund_reversal" << qint64(0) << activity::grey << "receipt" << "refund reversal" << "";
        QTest::newRow("empty type") << "" << qint64(0) << activity::grey << "receipt" << "" << "";
    }

    void colours()
    {
        QFETCH(QString, type);
        QFETCH(qint64, amount);
        QFETCH(QRgb, color);
        QFETCH(QString, icon);
        QFETCH(QString, label);
        QFETCH(QString, amountText);
        // The description is left empty and the timestamp is fixedNow, so only the type and amount
        // influence what is checked.
        const ActivityEvent event(type, QString(), fixedNow(), amount);
        QCOMPARE(activity::getColor(event).rgba(), color);
        QCOMPARE(activity::getIcon(type), icon);
        QCOMPARE(activity::typeLabel(type), label);
        QCOMPARE(activity::formatAmount(amount, QStringLiteral("USD")), amountText);
    }

    // All rows format 1250 cents. The code is matched case-insensitively ("eur" gives €), and
    // unknown or empty codes fall back to the dollar sign. The symbol always precedes the number,
    // even for multi-character symbols.
    void currencies_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("amount");
        QTest::newRow("lower-case eur") << "eur" << "+€12.50";
        QTest::newRow("unknown") << "XYZ" << "+$12.50";
        QTest::newRow("empty") << "" << "+$12.50";
        QTest::newRow("brl") << "BRL" << "+R$12.50";
        QTest::newRow("aed") << "AED" << "+د.إ12.50";
        QTest::newRow("ngn") << "NGN" << "+₦12.50";
    }

    void currencies()
    {
        QFETCH(QString, code);
        QFETCH(QString, amount);
        QCOMPARE(activity::formatAmount(1250, code), amount);
    }

    // Boundaries are exclusive at each unit. Under 60 seconds shows "just now", and minutes are
    // floored, so 3599 seconds is "59m ago". At 61 minutes it reads "1h", and hours run up to 23.
    // Days run up to 6. From 7 days the text switches to month and day: March 3 minus 7 days is
    // "Feb 24". A timestamp in the future also reads "just now".
    void relativeTimes_data()
    {
        QTest::addColumn<qint64>("secondsAgo");
        QTest::addColumn<QString>("text");
        QTest::newRow("59 s") << qint64(59) << "just now";
        QTest::newRow("60 s") << qint64(60) << "1m ago";
        QTest::newRow("59 min") << qint64(59 * 60 + 59) << "59m ago";
        QTest::newRow("61 min") << qint64(61 * 60) << "1h ago";
        QTest::newRow("23 h 59") << qint64(24 * 3600 - 1) << "23h ago";
        QTest::newRow("6 d 23 h") << qint64(6 * 86400 + 23 * 3600) << "6d ago";
        QTest::newRow("7 d") << qint64(7 * 86400) << "Feb 24";
        QTest::newRow("future") << qint64(-300) << "just now";
    }

    void relativeTimes()
    {
        QFETCH(qint64, secondsAgo);
        QFETCH(QString, text);
        QCOMPARE(activity::formatTime(fixedNow().addSecs(-secondsAgo), fixedNow()), text);
    }

    // With four cards and 24 pixels of gaps, widthFor(448) = (448 - 24) / 4 = 106. revenueText
    // rounds cents to whole dollars half-up: 23450 gives $235 and 23449 gives $234.
    void statCardWidths()
    {
        QCOMPARE(StatCard::widthFor(448), 106);
        QCOMPARE(DashboardTab::revenueText(23450), QStringLiteral("$235"));
        QCOMPARE(DashboardTab::revenueText(23449), QStringLiteral("$234"));
        QCOMPARE(DashboardTab::revenueText(0), QStringLiteral("$0"));
    }

    // Before any load the tab is in its initial state, with no pull-to-refresh, no shimmer and no
    // error view. loadAll then builds the full dashboard from fullFigures.
    void loaded()
    {
        f->answer(QStringLiteral("dashboard"), dashboardJson(fullFigures));
        DashboardTab *tab = showTab();
        // Before the first load (initial state) the tab shows nothing.
        QVERIFY(!tab->pullToRefresh());
        QVERIFY(!tab->findChild<DashboardShimmer *>());
        QVERIFY(!tab->findChild<QWidget *>(QStringLiteral("dashboardError")));
        loadAll();
        QVERIFY(tab->pullToRefresh());
        QCOMPARE(tab->findChild<QLabel *>(QStringLiteral("greeting"))->text(), QStringLiteral("Hey, Ann"));
        QCOMPARE(tab->findChild<QLabel *>(QStringLiteral("todayDate"))->text(), QStringLiteral("Monday, March 3, 2025"));
        QCOMPARE(tab->findChild<AnimatedCount *>(QStringLiteral("balanceFigure"))->text(), QStringLiteral("$234.50"));

        // findChildren returns the cards in creation order, which is what the ordered value and
        // label lists rely on. Revenue 234.5 rounds to "$235" as in statCardWidths.
        const QList<StatCard *> cards = tab->findChildren<StatCard *>();
        QCOMPARE(cards.size(), 4);
        QStringList values, labels;
        for (const StatCard *card : cards) {
            values << card->value();
            labels << card->label();
        }
        QCOMPARE(values, (QStringList{QStringLiteral("12"), QStringLiteral("30"), QStringLiteral("7"), QStringLiteral("$235")}));
        QCOMPARE(labels, (QStringList{QStringLiteral("Active Clients"), QStringLiteral("Active Services"),
                                      QStringLiteral("This Month's Sales"), QStringLiteral("Revenue This Month")}));
        // Events are processed so the row layout assigns widths. Every card then gets the same
        // share, (row - 24) / 4, matching StatCard::widthFor.
        QCoreApplication::processEvents();
        const int row = cards.first()->parentWidget()->width();
        for (const StatCard *card : cards)
            QCOMPARE(card->width(), (row - 24) / 4);

        // Tiles keep the reply's order, so the indexes below line up with the events in
        // fullFigures.
        const QList<ActivityTile *> tiles = tab->findChildren<ActivityTile *>();
        QCOMPARE(tiles.size(), 5);
        QCOMPARE(tiles[0]->title(), QStringLiteral("Web Hosting for Bo"));
        QCOMPARE(tiles[0]->subtitle(), QStringLiteral("storefront sale · 5m ago"));
        QCOMPARE(tiles[0]->amountText(), QStringLiteral("+$25.00"));
        QCOMPARE(tiles[1]->title(), QStringLiteral("Purchase")); // no description: the label
        QCOMPARE(tiles[1]->subtitle(), QStringLiteral("Purchase · 1h ago"));
        QCOMPARE(tiles[1]->amountText(), QStringLiteral("-$3.00"));
        QCOMPARE(tiles[2]->subtitle(), QStringLiteral("Top-up · 1d ago"));
        QCOMPARE(tiles[3]->subtitle(), QStringLiteral("new client · Feb 20"));
        QCOMPARE(tiles[3]->amountText(), QString());
        QCOMPARE(tiles[4]->title(), QStringLiteral("Credit from staff"));
        QCOMPARE(tiles[4]->subtitle(), QStringLiteral("Admin adjustment · just now"));
        QCOMPARE(tiles[4]->color().rgba(), activity::blue);
        QVERIFY(!tab->findChild<QWidget *>(QStringLiteral("emptyActivity")));
        // The storefront is live: no checklist.
        QVERIFY(tab->findChildren<ChecklistRow *>().isEmpty());
        screenshot(QStringLiteral("dashboard_loaded"));

        // A currency change redraws the amounts.
        f->answer(QStringLiteral("dashboard"), dashboardJson(fullFigures, R"({"storefront_active":true,"currency":"eur"})"));
        // Only the store settings refresh here. The tile's amount text changes from $ to € without
        // the dashboard being reloaded.
        testing::await(Registry::instance().read(storeSettingsProvider).refresh());
        QCOMPARE(tab->findChildren<ActivityTile *>().first()->amountText(), QStringLiteral("+€25.00"));
    }

    // A figure no count of cents holds (or no number at all) shows exactly
    // what a missing one shows: no 309-digit balance.
    void figuresBeyondAnyCountShowAsMissing_data()
    {
        // Each row becomes both the event amount and the balance and revenue figures. A number as
        // large as 1e308, text that looks like a number, or NaN/inf must all behave as if the
        // field were absent.
        QTest::addColumn<QByteArray>("figure"); // JSON, or empty for absent
        QTest::newRow("absent") << QByteArray();
        QTest::newRow("1e308 as text") << QByteArray("\"1e308\"");
        QTest::newRow("1e308") << QByteArray("1e308");
        QTest::newRow("minus 1e308") << QByteArray("-1e308");
        QTest::newRow("NaN as text") << QByteArray("\"NaN\"");
        QTest::newRow("infinity as text") << QByteArray("\"inf\"");
    }

    void figuresBeyondAnyCountShowAsMissing()
    {
        QFETCH(QByteArray, figure);
        // In the absent row no amount key is written, so the event has none at all rather than an
        // empty value.
        const QByteArray amount = figure.isEmpty() ? QByteArray() : ",\"amount\":" + figure;
        QByteArray fields = R"("user":{"name":"Ann"},"recent_activity":[{"type":"renewal","description":"Renewal")" + amount + "}]";
        if (!figure.isEmpty())
            fields += ",\"balance\":" + figure + ",\"month_revenue\":" + figure;
        f->answer(QStringLiteral("dashboard"), dashboardJson(fields));
        DashboardTab *tab = showTab();
        loadAll();
        // The absent and oversized cases must agree: $0.00 balance, $0 revenue, and a tile with no
        // amount text.
        QCOMPARE(tab->findChild<AnimatedCount *>(QStringLiteral("balanceFigure"))->text(), QStringLiteral("$0.00"));
        QCOMPARE(tab->findChildren<StatCard *>().last()->value(), QStringLiteral("$0"));
        const QList<ActivityTile *> tiles = tab->findChildren<ActivityTile *>();
        QCOMPARE(tiles.size(), 1);
        QCOMPARE(tiles.first()->amountText(), QString());
    }

    void emptyActivity()
    {
        // There is no user name in the data, and the storefront is not live with an empty activity
        // list.
        f->answer(QStringLiteral("dashboard"), dashboardJson(R"("balance":0,"recent_activity":[])", R"({"storefront_active":false})"));
        // With no name in the reply, the greeting is derived from the stored email: its local part
        // is split at the dot and capitalised into "Jane Doe".
        f->preferences.setValue(SessionStorage::emailKey(), QStringLiteral("jane.doe@example.com"));
        DashboardTab *tab = showTab();
        loadAll();
        QCOMPARE(tab->findChild<QLabel *>(QStringLiteral("greeting"))->text(), QStringLiteral("Hey, Jane Doe"));
        QWidget *empty = tab->findChild<QWidget *>(QStringLiteral("emptyActivity"));
        QVERIFY(empty);
        QVERIFY(texts(empty->findChildren<QLabel *>()).contains(QStringLiteral("No activity yet")));
        QVERIFY(texts(empty->findChildren<QLabel *>())
                    .contains(QStringLiteral("Your orders, sales, and wallet activity will appear here once your customers "
                                             "start buying.")));
        QCOMPARE(tab->findChild<AnimatedCount *>(QStringLiteral("balanceFigure"))->text(), QStringLiteral("$0.00"));
        screenshot(QStringLiteral("dashboard_empty"));
    }

    // The reply is held back by the delay argument, and load is started but not awaited. The tab
    // is therefore caught mid-load, showing the shimmer and no pull-to-refresh yet.
    void loading()
    {
        f->answer(QStringLiteral("dashboard"), dashboardJson(fullFigures), 3000);
        DashboardTab *tab = showTab();
        Registry::instance().read(dashboardProvider).load();
        QVERIFY(tab->findChild<DashboardShimmer *>());
        QVERIFY(!tab->pullToRefresh());
        screenshot(QStringLiteral("dashboard_loading"));
    }

    // A refusal shows the server's message verbatim. Malformed successes (a wrongly typed name,
    // activity that is not a list, a body that is not JSON) must still show some non-empty error
    // text, so their expected text is left empty.
    void errors_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("text");
        QTest::newRow("refusal") << QByteArray(R"({"success":false,"data":{"message":"Store is suspended"}})")
                                 << "Store is suspended";
        QTest::newRow("name not text") << QByteArray(R"({"success":true,"data":{"name":42}})") << "";
        QTest::newRow("activity not a list") << QByteArray(R"({"success":true,"data":{"recent_activity":{"a":1}}})") << "";
        QTest::newRow("not json") << QByteArray("<html>") << "";
    }

    // Only the dashboard provider is loaded, so the error view comes from that provider alone.
    void errors()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QString, text);
        f->answer(QStringLiteral("dashboard"), answer);
        DashboardTab *tab = showTab();
        testing::await(Registry::instance().read(dashboardProvider).load());
        QVERIFY(tab->findChild<QWidget *>(QStringLiteral("dashboardError")));
        const QString shown = tab->findChild<QLabel *>(QStringLiteral("dashboardErrorText"))->text();
        QVERIFY(!shown.isEmpty());
        if (!text.isEmpty())
            QCOMPARE(shown, text);
        if (QTest::currentDataTag() == QByteArrayLiteral("refusal"))
            screenshot(QStringLiteral("dashboard_error"));

        // Retry runs a full load: the placeholder first, then the dashboard.
        f->answer(QStringLiteral("dashboard"), dashboardJson(fullFigures), 300);
        QTest::mouseClick(tab->findChild<QWidget *>(QStringLiteral("retryButton")), Qt::LeftButton);
        QTRY_VERIFY(tab->findChild<DashboardShimmer *>());
        QTRY_VERIFY(tab->pullToRefresh());
        QTRY_VERIFY(!tab->findChild<QWidget *>(QStringLiteral("dashboardError")));
    }

    // A refresh that fails after a successful load still switches to the error view, carrying the
    // new message.
    void failedRefreshShowsTheError()
    {
        f->answer(QStringLiteral("dashboard"), dashboardJson(fullFigures));
        DashboardTab *tab = showTab();
        loadAll();
        f->answer(QStringLiteral("dashboard"), R"({"success":false,"data":{"message":"Try later"}})");
        testing::await(Registry::instance().read(dashboardProvider).refresh());
        QCOMPARE(tab->findChild<QLabel *>(QStringLiteral("dashboardErrorText"))->text(), QStringLiteral("Try later"));
    }

    void pullToRefreshEndsAfterAllThree()
    {
        f->answer(QStringLiteral("dashboard"), dashboardJson(fullFigures));
        // The callback counts its calls and then sleeps 400 ms. That keeps the pull-to-refresh
        // busy after both provider requests have finished.
        int extra = 0;
        auto *tab = new DashboardTab({[&extra]() -> QCoro::Task<void> {
                                         ++extra;
                                         return QCoro::sleepFor(std::chrono::milliseconds(400));
                                     }},
                                     f->navigator);
        f->navigator->push(tab);
        f->window->show();
        loadAll();
        const int before = f->requestsFor(QStringLiteral("dashboard"));
        // refresh() reports that a refresh started. The extra callback has already run once by the
        // time it returns.
        QVERIFY(tab->pullToRefresh()->refresh());
        QCOMPARE(extra, 1);
        // Two more dashboard requests arrive, one from each provider. The indicator stays on until
        // the extra callback's sleep ends as well.
        QTRY_COMPARE(f->requestsFor(QStringLiteral("dashboard")), before + 2);
        QVERIFY(tab->pullToRefresh()->isRefreshing());
        QTRY_VERIFY(!tab->pullToRefresh()->isRefreshing());
    }

    // The checklist shows when the storefront is not live and at least one step is still open. The
    // payment step counts as done when stripe_connected is truthy (true or 1) or manual_payment is
    // present. The wallet step is done at a balance of 20 or more, so 19.99 is open and 20.0 is
    // done. A store with no storefront_active key counts as not live.
    void checklist_data()
    {
        QTest::addColumn<QByteArray>("store");
        QTest::addColumn<double>("balance");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<bool>("paymentDone");
        QTest::addColumn<bool>("walletDone");
        QTest::newRow("live store hides it") << QByteArray(R"({"storefront_active":true})") << 0.0 << false << false << false;
        QTest::newRow("19.99 and no payment") << QByteArray(R"({"storefront_active":false})") << 19.99 << true << false << false;
        QTest::newRow("exactly 20") << QByteArray(R"({"storefront_active":false})") << 20.0 << true << false << true;
        QTest::newRow("stripe") << QByteArray(R"({"stripe_connected":true})") << 5.0 << true << true << false;
        QTest::newRow("manual payment") << QByteArray(R"({"manual_payment":"yes"})") << 5.0 << true << true << false;
        QTest::newRow("both done") << QByteArray(R"({"stripe_connected":1})") << 25.0 << false << true << true;
    }

    void checklist()
    {
        QFETCH(QByteArray, store);
        QFETCH(double, balance);
        QFETCH(bool, shown);
        QFETCH(bool, paymentDone);
        QFETCH(bool, walletDone);
        f->answer(QStringLiteral("dashboard"),
                  dashboardJson(R"("balance":)" + QByteArray::number(balance, 'f', 2), store));
        DashboardTab *tab = showTab();
        loadAll();
        const QList<ChecklistRow *> rows = tab->findChildren<ChecklistRow *>();
        if (!shown) {
            QVERIFY(rows.isEmpty());
            return;
        }
        // A done row loses its action button and strikes out its text. An open row keeps its
        // button.
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0]->text(), QStringLiteral("Connect a payment method"));
        QCOMPARE(rows[0]->isDone(), paymentDone);
        QCOMPARE(rows[0]->actionButton() == nullptr, paymentDone);
        QCOMPARE(rows[1]->text(), QStringLiteral("Top up wallet to $20"));
        QCOMPARE(rows[1]->isDone(), walletDone);
        QCOMPARE(rows[1]->actionButton() == nullptr, walletDone);
        QCOMPARE(rows[0]->findChild<QLabel *>(QStringLiteral("checklistText"))->font().strikeOut(), paymentDone);
        if (QTest::currentDataTag() == QByteArrayLiteral("19.99 and no payment"))
            screenshot(QStringLiteral("dashboard_checklist"));
    }

    // A start from the offline cache: the kept list is built once; the first
    // load, which keeps the record on screen, builds nothing again, and the
    // fresh answer replaces it without a loading view in between.
    void theCachedListIsBuiltOnceUntilTheFreshAnswer()
    {
        // The figures are cents, so the kept balance of 1250 shows as $12.50. The activity list is
        // empty.
        const DashboardData kept(QStringLiteral("Ann"), 1250, 3, 4, 5, 600, {});
        OfflineNotifier &first = Registry::instance().read(offlineProvider);
        // The offline store is opened without a key and the dashboard section is kept. QTRY then
        // waits until a key has been written to the credentials.
        first.open(std::nullopt);
        first.keep(DashboardNotifier::cacheSection, kept.toCacheJson());
        QTRY_VERIFY(f->credentials.value(OfflineCache::keyEntry()));
        // The offline provider is dropped and reopened with the stored key, which simulates a
        // fresh start that reads back what was kept. A valid cachedAt confirms the dashboard state
        // came from the cache.
        Registry::instance().invalidate(offlineProvider);
        Registry::instance().read(offlineProvider).open(f->credentials.value(OfflineCache::keyEntry()));
        QVERIFY(Registry::instance().read(dashboardProvider).state().cachedAt.isValid());

        DashboardTab *tab = showTab();
        // QPointer becomes null if the content widget is deleted, which is how the test detects a
        // rebuild.
        const QPointer<QWidget> content = tab->findChild<QWidget *>(QStringLiteral("dashboardContent"));
        QVERIFY(content);
        QCOMPARE(tab->findChild<AnimatedCount *>(QStringLiteral("balanceFigure"))->text(), QStringLiteral("$12.50"));

        f->answer(QStringLiteral("dashboard"), dashboardJson(R"("user":{"name":"Ann"},"balance":20)"), 300);
        QCoro::Task<void> loading = Registry::instance().read(dashboardProvider).load();
        // Posted events and deferred deletes are flushed. Any content scheduled with deleteLater
        // would then be gone and the pointer null.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(content);
        // While the fresh answer is pending, the same content widget stays on screen, with no
        // loading view replacing it.
        QCOMPARE(tab->findChild<QWidget *>(QStringLiteral("dashboardContent")), content.data());
        QVERIFY(!tab->findChild<QWidget *>(QStringLiteral("dashboardLoading")));

        testing::await(std::move(loading));
        QCoreApplication::processEvents();
        QVERIFY(!tab->findChild<QWidget *>(QStringLiteral("dashboardLoading")));
        QCOMPARE(tab->findChild<AnimatedCount *>(QStringLiteral("balanceFigure"))->text(), QStringLiteral("$20.00"));
        // Once the fresh answer arrives, the balance shows $20.00 and cachedAt is cleared, so the
        // data is no longer marked as cached.
        QVERIFY(!Registry::instance().read(dashboardProvider).state().cachedAt.isValid());
    }

    void storeArrivingAfterTheDashboard()
    {
        // At start the dashboard often answers first; the store's answer then
        // brings the checklist, with its gap, without rebuilding the list.
        f->answer(QStringLiteral("dashboard"), dashboardJson(fullFigures, R"({"storefront_active":false})"));
        DashboardTab *tab = showTab();
        testing::await(Registry::instance().read(dashboardProvider).load());
        QCoreApplication::processEvents();
        // The greeting's offset inside the content is recorded so the checklist's insertion above
        // it can be measured later.
        QWidget *content = tab->findChild<QWidget *>(QStringLiteral("dashboardContent"));
        const QLabel *greeting = tab->findChild<QLabel *>(QStringLiteral("greeting"));
        const int greetingTop = greeting->mapTo(content, QPoint()).y();
        QVERIFY(tab->findChildren<ChecklistRow *>().isEmpty());

        testing::await(Registry::instance().read(storeSettingsProvider).load());
        QCoreApplication::processEvents();
        // The same content widget survives, and the greeting moves down by exactly the card's
        // height, gap included.
        QCOMPARE(tab->findChild<QWidget *>(QStringLiteral("dashboardContent")), content);
        QCOMPARE(tab->findChildren<ChecklistRow *>().size(), 2);
        const QWidget *card = tab->findChild<QWidget *>(QStringLiteral("activationChecklist"));
        QCOMPARE(greeting->mapTo(content, QPoint()).y(), greetingTop + card->height());
        // The card's own bottom rows are the gap: the page shows through there.
        const QImage page = content->grab().toImage();
        const QRect box = card->geometry();
        // A point just left of the card's bottom edge gives the page colour. The card's centre
        // near its bottom must match it, because the gap is unpainted. A point above the gap
        // (gapBelow + 4 up) must differ, because the card body is painted there.
        const QColor outside = page.pixelColor(box.left() - 4, box.bottom() - 4);
        QCOMPARE(page.pixelColor(box.center().x(), box.bottom() - 4), outside);
        QVERIFY(page.pixelColor(box.center().x(), box.bottom() - ActivationChecklistCard::gapBelow - 4) != outside);
        QCOMPARE(tab->findChildren<ActivityTile *>().first()->amountText(), QStringLiteral("+$25.00"));
        screenshot(QStringLiteral("dashboard_checklist_late"));
    }

    // A long dashboard with nothing to Tab to is itself a Tab stop, so the
    // keyboard alone scrolls it; once a control appears inside, the controls
    // are the stops and a click on the page still lets the keys scroll it.
    void keyboardScrollsALongDashboard()
    {
        QStringList events;
        // Twenty-four events make the content taller than the viewport, so the scroll bar has a
        // range to scroll.
        for (int i = 0; i < 24; ++i) {
            events << QStringLiteral("{\"type\":\"topup\",\"description\":\"Top-up %1\",\"timestamp\":1740916800,"
                                     "\"amount\":5}")
                          .arg(i);
        }
        f->answer(QStringLiteral("dashboard"),
                  dashboardJson("\"user\":{\"name\":\"Ann\"},\"balance\":5,\"recent_activity\":["
                                    + events.join(u',').toUtf8() + ']',
                                "{\"storefront_active\":false}"));
        DashboardTab *tab = showTab();
        testing::await(Registry::instance().read(dashboardProvider).load());
        QCoreApplication::processEvents();
        auto *page = tab->findChild<ScrollPage *>();
        QVERIFY(page);
        QScrollBar *bar = page->verticalScrollBar();
        QVERIFY(bar->maximum() > 0);
        // With no focusable control inside, the page takes Tab focus itself and presents as an
        // accessible document named "Dashboard".
        QCOMPARE(page->focusPolicy(), Qt::StrongFocus);
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(page);
        QCOMPARE(face->role(), QAccessible::Document);
        QCOMPARE(face->text(QAccessible::Name), QStringLiteral("Dashboard"));

        // The window must be active before key clicks reach the focus chain. Tab then lands on the
        // page.
        f->window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f->window.get()));
        QTest::keyClick(f->window.get(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), page);
        QCOMPARE(bar->value(), 0);
        // Each key is checked in turn. PageDown and Down move forward, End reaches the maximum,
        // PageUp moves back from it, and Home returns to 0.
        QTest::keyClick(page, Qt::Key_PageDown);
        const int afterPage = bar->value();
        QVERIFY(afterPage > 0);
        QTest::keyClick(page, Qt::Key_Down);
        QVERIFY(bar->value() > afterPage);
        QTest::keyClick(page, Qt::Key_End);
        QCOMPARE(bar->value(), bar->maximum());
        QTest::keyClick(page, Qt::Key_PageUp);
        QVERIFY(bar->value() < bar->maximum());
        QTest::keyClick(page, Qt::Key_Home);
        QCOMPARE(bar->value(), 0);

        // The checklist arrives with its buttons: they are the stops now.
        testing::await(Registry::instance().read(storeSettingsProvider).load());
        QCoreApplication::processEvents();
        QVERIFY(!tab->findChildren<ChecklistRow *>().isEmpty());
        // The checklist buttons become the Tab stops. QTRY waits for the page's policy to drop to
        // ClickFocus.
        QTRY_COMPARE(page->focusPolicy(), Qt::ClickFocus);
        page->clearFocus();
        // The label does not take focus, so Qt gives click focus to the nearest ancestor that
        // accepts it, which is the page. The keys then scroll it again.
        QTest::mouseClick(tab->findChild<QLabel *>(QStringLiteral("greeting")), Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), page);
        QTest::keyClick(page, Qt::Key_PageDown);
        QVERIFY(bar->value() > 0);
    }

    void checklistActions()
    {
        // A balance of 1 with an inactive storefront leaves both steps open, so both rows have
        // action buttons.
        f->answer(QStringLiteral("dashboard"), dashboardJson(R"("balance":1)", R"({"storefront_active":false})"));
        DashboardTab *tab = showTab();
        loadAll();
        QList<ChecklistRow *> rows = tab->findChildren<ChecklistRow *>();
        // The wallet row switches to tab index 3. The payment row sets the store scroll target to
        // "payments" and switches to tab index 4.
        QTest::mouseClick(rows[1]->actionButton(), Qt::LeftButton);
        QCOMPARE(Registry::instance().read(tabIndexProvider).value(), 3);
        QTest::mouseClick(rows[0]->actionButton(), Qt::LeftButton);
        QCOMPARE(Registry::instance().read(storeScrollTargetProvider).value(), QStringLiteral("payments"));
        QCOMPARE(Registry::instance().read(tabIndexProvider).value(), 4);
    }

    // A missing installed version shows as an em dash. When both versions are missing the whole
    // line is empty.
    void forceUpdateScreen_data()
    {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("minimum");
        QTest::addColumn<QString>("line");
        QTest::newRow("both") << "1.4.2" << "1.5.0" << "Installed: 1.4.2   ·   Required: 1.5.0";
        QTest::newRow("minimum only") << "" << "1.5.0" << "Installed: —   ·   Required: 1.5.0";
        QTest::newRow("neither") << "" << "" << "";
    }

    void forceUpdateScreen()
    {
        QFETCH(QString, current);
        QFETCH(QString, minimum);
        QFETCH(QString, line);
        QCOMPARE(ForceUpdateScreen::versionLine(current, minimum), line);
    }

    void forceUpdateScreenOpensTheStore()
    {
        VersionGateNotifier &gate = Registry::instance().read(versionGateProvider);
        // The gate's installed version is filled in asynchronously, so the test waits for it
        // before reporting the minimum.
        QTRY_COMPARE(gate.state().currentVersion, QStringLiteral("1.4.2"));
        gate.report(QStringLiteral("1.5.0"));
        auto *screen = new ForceUpdateScreen;
        f->navigator->push(screen);
        f->window->show();
        // The force-update screen blocks back navigation, so the user cannot return to the app
        // past it.
        QVERIFY(!screen->allowsBack());
        QCOMPARE(screen->findChild<QLabel *>(QStringLiteral("forceUpdateVersions"))->text(),
                 QStringLiteral("Installed: 1.4.2   ·   Required: 1.5.0"));
        screenshot(QStringLiteral("force_update"));
        QTest::mouseClick(screen->findChild<QWidget *>(QStringLiteral("openStoreButton")), Qt::LeftButton);
        QCOMPARE(f->urlOpener.opened(), (QList<QUrl>{QUrl(QStringLiteral("https://site.test/download"))}));
        // Once the opener says the link cannot be opened, a second click adds nothing, leaving
        // exactly one opened link.
        f->urlOpener.setCanOpen(false);
        QTest::mouseClick(screen->findChild<QWidget *>(QStringLiteral("openStoreButton")), Qt::LeftButton);
        QCOMPARE(f->urlOpener.opened().size(), 1);
    }

    // The required version is the backend's text: markup in it is shown as
    // the characters it is, and an image it names is never loaded.
    void forceUpdateScreenShowsTheRequiredVersionAsText()
    {
        // A real red image is written to a temporary file. If the label ever interpreted the
        // markup, red pixels would appear in its grab.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString imagePath = dir.filePath(QStringLiteral("red.png"));
        QImage red(48, 48, QImage::Format_RGB32);
        red.fill(Qt::red);
        QVERIFY(red.save(imagePath));
        const QString announced = QStringLiteral("99.0<img src=\"") + QUrl::fromLocalFile(imagePath).toString()
            + QStringLiteral("\"><b>now</b>");

        VersionGateNotifier &gate = Registry::instance().read(versionGateProvider);
        QTRY_COMPARE(gate.state().currentVersion, QStringLiteral("1.4.2"));
        gate.report(announced);
        QVERIFY(gate.state().updateRequired);
        auto *screen = new ForceUpdateScreen;
        f->navigator->push(screen);
        f->window->show();
        QVERIFY(QTest::qWaitForWindowExposed(f->window.get()));
        auto *versions = screen->findChild<QLabel *>(QStringLiteral("forceUpdateVersions"));
        // The label's text holds the announced string unchanged, tags included.
        QCOMPARE(versions->text(), QStringLiteral("Installed: 1.4.2   ·   Required: ") + announced);
        const QImage shown = versions->grab().toImage();
        int redPixels = 0;
        // Any strongly red pixel counts as a sign that the image was loaded. The total must stay
        // at zero.
        for (int y = 0; y < shown.height(); ++y) {
            for (int x = 0; x < shown.width(); ++x) {
                const QColor c = shown.pixelColor(x, y);
                redPixels += c.red() > 200 && c.green() < 60 && c.blue() < 60;
            }
        }
        QCOMPARE(redPixels, 0);
        // Shown as text, the label is as wide as the characters it shows.
        QVERIFY(versions->sizeHint().width() > versions->fontMetrics().horizontalAdvance(announced));
        screenshot(QStringLiteral("force_update_markup"));
    }
};

// QTEST_MAIN supplies main with a QApplication, because the tests create widgets and windows.
QTEST_MAIN(TestDashboardTab)
#include "tst_dashboard_tab.moc"
