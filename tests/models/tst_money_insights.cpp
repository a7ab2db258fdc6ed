// The balance history the chart draws and the runway forecast, as tables of
// histories against a fixed "now".
#include "models/balance_history.h"
#include "models/runway.h"

#include <QTest>

using namespace quorvane;

namespace {

// A fixed noon "now" in local time, passed to every forecast and window, so day offsets do not
// depend on when the tests run.
const QDateTime kNow(QDate(2025, 3, 31), QTime(12, 0), Qt::LocalTime);

// One entry of a history written compactly: how long before kNow (days and
// extra hours), the signed amount in cents and what it is.
struct Entry
{
    // A negative value puts the entry after kNow.
    int daysAgo = 0;
    qint64 cents = 0;
    // Any kind other than 'p' becomes a top-up transaction; 'r' also sets the refund flag.
    char kind = 'p'; // p purchase, t top-up, r refund
    // The extra hours pull an entry earlier within its day, so several entries on one day get
    // distinct times.
    int hoursAgo = 0;
};

// Turns entries into Transactions and carries a running balance in list order, so each transaction
// holds the balance after it. Lists are written oldest first so that this balance agrees with the
// dates.
QList<Transaction> makeHistory(const QList<Entry> &entries)
{
    QList<Transaction> out;
    // Every history starts from $1000. For example, +50000 then -10000 gives balances of 150000
    // and 140000.
    qint64 balance = 100000;
    for (const Entry &entry : entries) {
        balance += entry.cents;
        const TransactionType type = entry.kind == 'p' ? TransactionType::purchase : TransactionType::topup;
        // The arguments are: label, signed cents, type, balance after, time, refund flag.
        out.append(Transaction(QStringLiteral("entry"), entry.cents, type, balance,
                               kNow.addDays(-entry.daysAgo).addSecs(-3600 * entry.hoursAgo), entry.kind == 'r'));
    }
    return out;
}

// $10 spent on each of the days `from` to `to` days ago.
QList<Entry> dailySpend(int from, int to, qint64 cents = -1000)
{
    QList<Entry> out;
    for (int day = from; day <= to; ++day)
        out.append({day, cents, 'p'});
    return out;
}

} // namespace

// QTest can only hold a column type that is registered as a metatype.
Q_DECLARE_METATYPE(QList<Entry>)

class TestMoneyInsights : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void runway_data()
    {
        QTest::addColumn<QList<Entry>>("entries");
        QTest::addColumn<qint64>("balance");
        QTest::addColumn<bool>("autoTopup");
        QTest::addColumn<qint64>("threshold");
        QTest::addColumn<bool>("forecast");
        QTest::addColumn<qint64>("days");
        // A value of -1 means no auto top-up date is expected; otherwise it is the number of days
        // after today.
        QTest::addColumn<int>("autoTopupInDays");

        // An old top-up makes the history reach back past the 30 days.
        const QList<Entry> old{{45, 50000, 't'}};
        // $300 over 30 days: $10 a day.
        QTest::newRow("steady spend") << old + dailySpend(1, 30) << qint64(128450) << false << qint64(0) << true
                                      << qint64(128) << -1;
        // The $500 top-up 15 days ago leaves the pace at 1000 a day, so the result is still 128
        // days.
        QTest::newRow("a top-up in the middle is not negative spending")
            << old + dailySpend(1, 30) + QList<Entry>{{15, 50000, 't'}} << qint64(128450) << false
            << qint64(0) << true << qint64(128) << -1;
        // $300 out, $60 back: $8 a day.
        QTest::newRow("refunds lower the pace")
            << old + dailySpend(1, 30) + QList<Entry>{{5, 3000, 'r'}, {20, 3000, 'r'}} << qint64(128450) << false
            << qint64(0) << true << qint64(160) << -1;
        // Net spending of zero gives no pace, so there is no forecast.
        QTest::newRow("refunds as large as the spending") << old + dailySpend(1, 30) + QList<Entry>{{3, 30000, 'r'}}
                                                          << qint64(128450) << false << qint64(0) << false << qint64(0)
                                                          << -1;
        QTest::newRow("no spend") << old + QList<Entry>{{3, 2500, 't'}, {12, 5000, 't'}} << qint64(128450) << false
                                  << qint64(0) << false << qint64(0) << -1;
        QTest::newRow("empty history") << QList<Entry>{} << qint64(128450) << false << qint64(0) << false << qint64(0)
                                       << -1;
        // Purchases that all fall on one day give no forecast.
        QTest::newRow("a single day of purchases")
            << old + QList<Entry>{{2, -1000, 'p', 1}, {2, -2000, 'p', 5}, {2, -500, 'p', 9}} << qint64(128450) << false
            << qint64(0) << false << qint64(0) << -1;
        // Purchases spanning 2 to 8 days ago cover only six days, which gives no forecast; the
        // next row spans seven days and does get one.
        QTest::newRow("six days between the purchases") << old + dailySpend(2, 8) << qint64(128450) << false
                                                        << qint64(0) << false << qint64(0) << -1;
        // Eight purchases a day apart span seven days: $80 over the 30 days.
        QTest::newRow("seven days between the purchases") << old + dailySpend(2, 9) << qint64(7000) << false
                                                          << qint64(0) << true << qint64(26) << -1;
        // Only the purchases 1 to 3 days ago are in the window, and they span two days, so there
        // is no forecast.
        QTest::newRow("purchases before the 30 days do not count") << dailySpend(31, 60) + dailySpend(1, 3)
                                                                   << qint64(128450) << false << qint64(0) << false
                                                                   << qint64(0) << -1;
        // The account is ten days old: $100 in ten days is $10 a day, not $100 / 30.
        QTest::newRow("a history younger than 30 days") << dailySpend(1, 10) << qint64(5000) << false << qint64(0)
                                                        << true << qint64(5) << -1;
        // 1999 / 1000 = 1.999, which is kept as 1.
        QTest::newRow("the day count rounds down") << old + dailySpend(1, 30) << qint64(1999) << false << qint64(0)
                                                   << true << qint64(1) << -1;
        QTest::newRow("less than a day") << old + dailySpend(1, 30) << qint64(999) << false << qint64(0) << true
                                         << qint64(0) << -1;
        // A balance below zero still gives a forecast, but of 0 days.
        QTest::newRow("nothing left") << old + dailySpend(1, 30) << qint64(-500) << false << qint64(0) << true
                                      << qint64(0) << -1;
        // (128450 - 2500) / 1000 = 125.95, so the auto top-up is expected about 125 days from
        // today.
        QTest::newRow("auto top-up on") << old + dailySpend(1, 30) << qint64(128450) << true << qint64(2500) << true
                                        << qint64(128) << 125;
        // The balance is already under the threshold, so the top-up date is today (0 days) and the
        // runway is 2000 / 1000 = 2 days.
        QTest::newRow("auto top-up on, already under the threshold") << old + dailySpend(1, 30) << qint64(2000) << true
                                                                     << qint64(2500) << true << qint64(2) << 0;
        QTest::newRow("auto top-up off ignores the threshold") << old + dailySpend(1, 30) << qint64(128450) << false
                                                               << qint64(2500) << true << qint64(128) << -1;
        // Both entries are dated after kNow and do not count, so there is no spending and no
        // forecast.
        QTest::newRow("dates after now are not history") << old + QList<Entry>{{-3, -1000, 'p'}, {-12, -1000, 'p'}}
                                                         << qint64(128450) << false << qint64(0) << false << qint64(0)
                                                         << -1;
        // Cents times seconds outgrow 64 bits here; the count of days does not.
        QTest::newRow("a balance near the largest count of cents")
            << old + dailySpend(1, 30) << qint64(9000000000000000000LL) << false << qint64(0) << true
            << qint64(9000000000000000LL) << -1;
    }

    void runway()
    {
        QFETCH(QList<Entry>, entries);
        QFETCH(qint64, balance);
        QFETCH(bool, autoTopup);
        QFETCH(qint64, threshold);
        QFETCH(bool, forecast);
        QFETCH(qint64, days);
        QFETCH(int, autoTopupInDays);
        // A forecast is expected only on rows where the forecast column is true; otherwise the
        // optional must be empty.
        const std::optional<Runway> got = forecastRunway(makeHistory(entries), balance, autoTopup, threshold, kNow);
        QCOMPARE(got.has_value(), forecast);
        if (!got)
            return;
        QCOMPARE(got->balanceCents, balance);
        QCOMPARE(got->days, days);
        if (autoTopupInDays < 0)
            QCOMPARE(got->autoTopUpAround, std::nullopt);
        else
            QCOMPARE(got->autoTopUpAround, std::optional<QDate>(kNow.date().addDays(autoTopupInDays)));
    }

    // The backend's order does not matter; the same history gives the same forecast.
    void runwayIgnoresOrder()
    {
        // Two histories compare equal even when both are empty, which is why forward is checked
        // with QVERIFY afterwards.
        QList<Transaction> list = makeHistory(QList<Entry>{{45, 50000, 't'}} + dailySpend(1, 30));
        const std::optional<Runway> forward = forecastRunway(list, 128450, false, 0, kNow);
        // Reversing gives the newest-first order, which must yield the same forecast.
        std::reverse(list.begin(), list.end());
        QCOMPARE(forecastRunway(list, 128450, false, 0, kNow), forward);
        QVERIFY(forward);
    }

    void history_data()
    {
        QTest::addColumn<QList<Entry>>("entries");
        QTest::addColumn<int>("range");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QList<qint64>>("balances");
        // The first point's date, in days before kNow.
        QTest::addColumn<int>("firstDaysAgo");
        QTest::addColumn<qint64>("lowest");
        QTest::addColumn<int>("lowestDaysAgo");

        // Balances after each entry (from 100000): 150000, 140000, 145000.
        const QList<Entry> three{{40, 50000, 't'}, {10, -10000, 'p'}, {5, 5000, 'r'}};
        // The window starts at the oldest transaction. It has one point per transaction, plus a
        // last point at now that carries 145000 forward.
        QTest::newRow("all of it, carried to now") << three << int(HistoryRange::all) << true
                                                   << QList<qint64>{150000, 140000, 145000, 145000} << 40
                                                   << qint64(140000) << 10;
        // The top-up 40 days ago lies outside the 30 days, so the first point is dated 30 days ago
        // and carries its balance of 150000.
        QTest::newRow("30 days start with the balance carried in")
            << three << int(HistoryRange::days30) << true << QList<qint64>{150000, 140000, 145000, 145000} << 30
            << qint64(140000) << 10;
        // Both entries lie before the 90 days, so there are only two points, at the start and at
        // now. The lowest value is dated at the start.
        QTest::newRow("a range with no change in it is a flat line")
            << QList<Entry>{{120, 50000, 't'}, {100, -10000, 'p'}} << int(HistoryRange::days90) << true
            << QList<qint64>{140000, 140000} << 90 << qint64(140000) << 90;
        // With fewer than two transactions historyWindow returns nullopt.
        QTest::newRow("one transaction is no chart") << QList<Entry>{{3, -1000, 'p'}} << int(HistoryRange::all)
                                                     << false << QList<qint64>{} << 0 << qint64(0) << 0;
        QTest::newRow("no transactions") << QList<Entry>{} << int(HistoryRange::all) << false << QList<qint64>{} << 0
                                         << qint64(0) << 0;
        // 99000 is reached both 20 and 10 days ago; lowestDate must be the earlier of the two.
        QTest::newRow("the lowest point is the first time it is reached")
            << QList<Entry>{{20, -1000, 'p'}, {15, 1000, 't'}, {10, -1000, 'p'}} << int(HistoryRange::all) << true
            << QList<qint64>{99000, 100000, 99000, 99000} << 20 << qint64(99000) << 20;
    }

    void history()
    {
        QFETCH(QList<Entry>, entries);
        QFETCH(int, range);
        QFETCH(bool, shown);
        QFETCH(QList<qint64>, balances);
        QFETCH(int, firstDaysAgo);
        QFETCH(qint64, lowest);
        QFETCH(int, lowestDaysAgo);
        // Newest first, as the backend lists the history.
        QList<Transaction> list = makeHistory(entries);
        // The list is reversed so it arrives newest first, the order the backend sends.
        std::reverse(list.begin(), list.end());
        const std::optional<HistoryWindow> window =
            historyWindow(balanceHistory(list), static_cast<HistoryRange>(range), kNow);
        QCOMPARE(window.has_value(), shown);
        if (!window)
            return;
        QList<qint64> got;
        for (const BalancePoint &point : window->points)
            got.append(point.cents);
        QCOMPARE(got, balances);
        QCOMPARE(window->points.front().date, kNow.addDays(-firstDaysAgo));
        // The last point is always dated at now, even when no transaction happens then.
        QCOMPARE(window->points.back().date, kNow);
        QCOMPARE(window->startCents, balances.front());
        QCOMPARE(window->endCents, balances.back());
        QCOMPARE(window->lowestCents, lowest);
        QCOMPARE(window->lowestDate, kNow.addDays(-lowestDaysAgo));
    }

    // Transactions of the same second keep the order they happened in, whichever
    // way round the backend lists them.
    void sameMomentKeepsItsOrder()
    {
        const QDateTime at = kNow.addDays(-2);
        // The balances chain up as 1200, then 1000 after the -200, then 700 after the -300, so
        // "first" comes before "second" even though both share a timestamp.
        const QList<Transaction> newestFirst{
            Transaction(QStringLiteral("third"), -300, TransactionType::purchase, 700, kNow.addDays(-1)),
            Transaction(QStringLiteral("second"), -200, TransactionType::purchase, 1000, at),
            Transaction(QStringLiteral("first"), -100, TransactionType::purchase, 1200, at),
        };
        const QList<BalancePoint> points = balanceHistory(newestFirst);
        QCOMPARE(points.size(), 3);
        QCOMPARE(points[0].cents, qint64(1200));
        QCOMPARE(points[1].cents, qint64(1000));
        QCOMPARE(points[2].cents, qint64(700));
        QList<Transaction> oldestFirst = newestFirst;
        std::reverse(oldestFirst.begin(), oldestFirst.end());
        // Both listing orders must give identical points.
        QCOMPARE(balanceHistory(oldestFirst), points);
    }
};

QTEST_GUILESS_MAIN(TestMoneyInsights)
#include "tst_money_insights.moc"
