/*
 * Checks the money rules with QTest data tables: typed amounts turned into cents, backend JSON
 * figures turned into cents, rounding to whole dollars, and the two text formats for cents. Each
 * slot with a _data twin runs once per named row that the twin adds, and QFETCH reads that row's
 * columns. The readingMoney table runs through the shared reader and then through every record
 * that reads a money figure. A change in the reading rule therefore shows up in all of those
 * records at once.
 */
#include "models/account.h"
#include "models/activity_event.h"
#include "models/dashboard_data.h"
#include "models/json_readers.h"
#include "models/money.h"
#include "models/service.h"
#include "models/transaction.h"
#include "providers/wallet_provider.h"

#include <QTest>

#include <nlohmann/json.hpp>

#include <limits>

using namespace quorvane;

class TestMoney : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // What the user may type as an amount: exactly what is charged, or nothing.
    void typedAmounts_data()
    {
        QTest::addColumn<QString>("text");
        // A negative value marks a row that must be refused. No accepted typed amount is negative,
        // because "-20" is itself refused, so -1 cannot clash with a real result.
        QTest::addColumn<qint64>("cents"); // -1: refused
        QTest::newRow("whole") << "25" << qint64(2500);
        QTest::newRow("two decimals") << "20.01" << qint64(2001);
        QTest::newRow("one decimal") << "12.5" << qint64(1250);
        // A missing whole part counts as zero, so ".5" is 50 cents, and a missing fractional part
        // after the point is also accepted ("10." is 1000).
        QTest::newRow("leading point") << ".5" << qint64(50);
        QTest::newRow("trailing point") << "10." << qint64(1000);
        QTest::newRow("leading zeros") << "007" << qint64(700);
        QTest::newRow("zero") << "0" << qint64(0);
        // Text with more than two decimals is refused instead of rounded, so the amount charged is
        // never other than what was typed.
        QTest::newRow("three decimals") << "20.004" << qint64(-1);
        QTest::newRow("exponent") << "1e3" << qint64(-1);
        QTest::newRow("inf") << "inf" << qint64(-1);
        QTest::newRow("nan") << "nan" << qint64(-1);
        QTest::newRow("negative") << "-20" << qint64(-1);
        QTest::newRow("plus") << "+20" << qint64(-1);
        QTest::newRow("comma decimal") << "20,50" << qint64(-1);
        QTest::newRow("grouping") << "1,000" << qint64(-1);
        QTest::newRow("space") << " 20" << qint64(-1);
        QTest::newRow("two points") << "1.2.3" << qint64(-1);
        QTest::newRow("point only") << "." << qint64(-1);
        QTest::newRow("empty") << "" << qint64(-1);
        QTest::newRow("hex") << "0x20" << qint64(-1);
        // Only ASCII digits are accepted; digits from other scripts are refused.
        QTest::newRow("arabic-indic digits") << QString::fromUtf8("٢٠") << qint64(-1);
        // Twenty digits of dollars cannot fit in a signed 64-bit count of cents, so the text must
        // be refused rather than wrapped around.
        QTest::newRow("huge") << "99999999999999999999" << qint64(-1);
    }

    void typedAmounts()
    {
        QFETCH(QString, text);
        QFETCH(qint64, cents);
        const std::optional<qint64> read = money::parseTypedCents(text);
        // On a refused row the failure message prints whatever was wrongly read; value_or(0) only
        // serves that message.
        if (cents < 0)
            QVERIFY2(!read, qPrintable(QString::number(read.value_or(0))));
        else
            QCOMPARE(read, std::optional<qint64>(cents));
    }

    // Every money figure the backend sends is read by one rule into whole
    // cents; what does not fit a 64-bit count of cents (or is no number at
    // all) reads as absent, and every record then shows what it shows for a
    // missing figure. The same table runs through every record that reads money.
    void readingMoney_data()
    {
        // An empty QByteArray leaves the key out of the object entirely, which is a different case
        // from a JSON null.
        QTest::addColumn<QByteArray>("value"); // JSON, or empty for absent
        QTest::addColumn<bool>("present");
        QTest::addColumn<qint64>("cents");
        // The cents column is ignored on absent rows, because expected becomes nullopt there.
        const qint64 none = 0;
        QTest::newRow("absent") << QByteArray() << false << none;
        QTest::newRow("null") << QByteArray("null") << false << none;
        QTest::newRow("whole dollars") << QByteArray("25") << true << qint64(2500);
        QTest::newRow("negative whole dollars") << QByteArray("-3") << true << qint64(-300);
        QTest::newRow("real") << QByteArray("12.5") << true << qint64(1250);
        // 0.125 is exact in binary, so it is a true half cent and rounds away from zero, to 13.
        QTest::newRow("exact half cent away from zero") << QByteArray("0.125") << true << qint64(13);
        QTest::newRow("negative half cent away from zero") << QByteArray("-0.125") << true << qint64(-13);
        QTest::newRow("just below a half cent") << QByteArray("1.005") << true << qint64(100); // 1.00499999… in binary
        QTest::newRow("sum of tenths") << QByteArray("0.30000000000000004") << true << qint64(30);
        QTest::newRow("tiny negative is zero") << QByteArray("-0.001") << true << qint64(0);
        QTest::newRow("minus zero") << QByteArray("-0.0") << true << qint64(0);
        QTest::newRow("no grouping") << QByteArray("1234567.891") << true << qint64(123456789);
        QTest::newRow("text") << QByteArray("\"12.50\"") << true << qint64(1250);
        QTest::newRow("text with spaces") << QByteArray("\" 7 \"") << true << qint64(700);
        QTest::newRow("unreadable text") << QByteArray("\"abc\"") << false << none;
        QTest::newRow("empty text") << QByteArray("\"\"") << false << none;
        // 92233720368547758 dollars is 9223372036854775800 cents, just under the largest qint64 of
        // 9223372036854775807; one more dollar would overflow.
        QTest::newRow("largest whole dollars that fit") << QByteArray("92233720368547758") << true
                                                        << Q_INT64_C(9223372036854775800);
        QTest::newRow("one dollar more") << QByteArray("92233720368547759") << false << none;
        QTest::newRow("most negative that fit") << QByteArray("-92233720368547758") << true
                                                << Q_INT64_C(-9223372036854775800);
        QTest::newRow("beyond signed 64 bits") << QByteArray("18446744073709551615") << false << none;
        // 9.2e16 dollars is 9.2e18 cents, under the qint64 limit of about 9.22e18; 9.3e16 gives
        // 9.3e18, which is over it.
        QTest::newRow("real that fits") << QByteArray("9.2e16") << true << Q_INT64_C(9200000000000000000);
        QTest::newRow("real past the count") << QByteArray("9.3e16") << false << none;
        QTest::newRow("1e308") << QByteArray("1e308") << false << none;
        QTest::newRow("-1e308") << QByteArray("-1e308") << false << none;
        QTest::newRow("1e308 as text") << QByteArray("\"1e308\"") << false << none;
        QTest::newRow("past double as text") << QByteArray("\"1e400\"") << false << none;
        QTest::newRow("NaN as text") << QByteArray("\"NaN\"") << false << none;
        QTest::newRow("nan as text") << QByteArray("\"nan\"") << false << none;
        QTest::newRow("infinity as text") << QByteArray("\"inf\"") << false << none;
        QTest::newRow("minus infinity as text") << QByteArray("\"-Infinity\"") << false << none;
        // A denormal is a number that is present, but it rounds to 0 cents.
        QTest::newRow("denormal") << QByteArray("1e-320") << true << qint64(0);
        // Booleans, arrays and objects are not numbers, so they read as absent rather than as 1 or
        // 5.
        QTest::newRow("flag") << QByteArray("true") << false << none;
        QTest::newRow("list") << QByteArray("[5]") << false << none;
        QTest::newRow("object") << QByteArray("{\"amount\":5}") << false << none;
    }

    void readingMoney()
    {
        QFETCH(QByteArray, value);
        QFETCH(bool, present);
        QFETCH(qint64, cents);
        const std::optional<qint64> expected = present ? std::optional<qint64>(cents) : std::nullopt;
        // What a missing figure shows is what this one must show.
        const qint64 shown = expected.value_or(0);
        // Builds a JSON object holding the row's value under key, starting from an optional base
        // object that is taken by value. When value is empty the key is left out, which produces
        // the absent case.
        const auto with = [&value](const char *key, nlohmann::json object = nlohmann::json::object()) {
            if (!value.isEmpty())
                object[key] = nlohmann::json::parse(value.toStdString());
            return object;
        };

        const nlohmann::json holder = with("v");
        // The shared reader is compared as an optional, so an absent figure and a zero figure are
        // told apart here. The records below cannot tell them apart.
        QCOMPARE(readers::toCents(readers::lookup(holder, "v")), expected);

        // Records keep plain cents, so an absent or unreadable figure shows as 0.
        QCOMPARE(Transaction::fromJson(with("amount")).amountCents(), shown);
        QCOMPARE(Transaction::fromJson(with("balance_after")).balanceAfterCents(), shown);
        QCOMPARE(Service::fromJson(with("wholesale_cost")).wholesaleCostCents(), shown);
        QCOMPARE(ActivityEvent::fromJson(with("amount")).amountCents(), shown);
        // DashboardData::fromJson takes a second argument, which is given empty here.
        QCOMPARE(DashboardData::fromJson(with("balance"), {}).balanceCents(), shown);
        QCOMPARE(DashboardData::fromJson(with("month_revenue"), {}).monthRevenueCents(), shown);
        QCOMPARE(WalletData::fromJson(with("balance")).mainBalanceCents, shown);
        QCOMPARE(WalletData::fromJson(with("profit")).profitBalanceCents, shown);
        // The threshold sits inside an enabled auto_topup object and comes back as an optional.
        // Even on absent rows the optional holds 0, not nullopt.
        const nlohmann::json autoTopup = with("threshold", {{"enabled", true}});
        QCOMPARE(WalletData::fromJson({{"auto_topup", autoTopup}}).autoTopupThresholdCents,
                 std::optional<qint64>(shown));

        // The account's amounts are numbers only: text there reads as absent,
        // and an absent amount shows the default.
        const bool number = !value.isEmpty() && nlohmann::json::parse(value.toStdString()).is_number();
        // Text rows such as "\"12.50\"" give nullopt for the account, even though the shared
        // reader accepts them.
        const std::optional<qint64> accountExpected = number ? expected : std::nullopt;
        // Both amounts carry the row's value: minimum_balance is placed in {"enabled":true}, and
        // topup_amount is then added to that same object.
        const nlohmann::json amounts = with("topup_amount", with("minimum_balance", {{"enabled", true}}));
        const Account account = Account::fromJson(nlohmann::json{{"auto_topup", amounts}});
        QCOMPARE(account.topupAmountCents(), accountExpected);
        QCOMPARE(account.minimumBalanceCents(), accountExpected);
        // Read amounts are formatted with two decimals (2500 cents gives "25.00"), while the
        // defaults for absent amounts are the bare "100" and "50".
        const QString amount = accountExpected ? money::formatCents(*accountExpected) : QStringLiteral("100");
        const QString minimum = accountExpected ? money::formatCents(*accountExpected) : QStringLiteral("50");
        QCOMPARE(account.autoTopupSummary(),
                 QStringLiteral("Add $") + amount + QStringLiteral(" when balance drops below $") + minimum);
    }

    // Rounds cents to the nearest dollar, with halves going away from zero: 2449 gives 24, 2450
    // gives 25, -250 gives -3 and -249 gives -2.
    void wholeDollars_data()
    {
        QTest::addColumn<qint64>("cents");
        QTest::addColumn<qint64>("dollars");
        QTest::newRow("rounds down") << qint64(2449) << qint64(24);
        QTest::newRow("half away from zero") << qint64(2450) << qint64(25);
        QTest::newRow("negative half away from zero") << qint64(-250) << qint64(-3);
        QTest::newRow("negative rounds toward zero") << qint64(-249) << qint64(-2);
        // At both ends the leftover cents (07 and 08) are under half a dollar, so the result is
        // the truncated dollars and the rounding step must not overflow.
        QTest::newRow("largest") << std::numeric_limits<qint64>::max() << Q_INT64_C(92233720368547758);
        QTest::newRow("smallest") << std::numeric_limits<qint64>::min() << Q_INT64_C(-92233720368547758);
    }

    void wholeDollars()
    {
        QFETCH(qint64, cents);
        QFETCH(qint64, dollars);
        QCOMPARE(money::wholeDollars(cents), dollars);
    }

    // formDecimal writes cents for a form field. It drops a trailing zero of the cents but keeps
    // at least one decimal: 5500 gives "55.0", 1250 gives "12.5" and 1205 gives "12.05".
    void formDecimals_data()
    {
        QTest::addColumn<qint64>("cents");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << qint64(5500) << "55.0";
        QTest::newRow("tens of cents") << qint64(1250) << "12.5";
        QTest::newRow("single cents") << qint64(1205) << "12.05";
        QTest::newRow("zero") << qint64(0) << "0.0";
        // The minus sign is kept even when the whole part is zero.
        QTest::newRow("below zero") << qint64(-5) << "-0.05";
    }

    void formDecimals()
    {
        QFETCH(qint64, cents);
        QFETCH(QString, text);
        QCOMPARE(money::formDecimal(cents), text);
    }

    // formatCents always writes exactly two decimals, with no grouping and no currency sign.
    void formattingCents_data()
    {
        QTest::addColumn<qint64>("cents");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << qint64(2500) << "25.00";
        QTest::newRow("zero") << qint64(0) << "0.00";
        QTest::newRow("one cent below zero") << qint64(-1) << "-0.01";
        QTest::newRow("no grouping") << qint64(123456789) << "1234567.89";
        QTest::newRow("largest") << std::numeric_limits<qint64>::max() << "92233720368547758.07";
        // The smallest qint64 is one larger in magnitude than the largest, and it must still print
        // every digit.
        QTest::newRow("smallest") << std::numeric_limits<qint64>::min() << "-92233720368547758.08";
    }

    void formattingCents()
    {
        QFETCH(qint64, cents);
        QFETCH(QString, text);
        QCOMPARE(money::formatCents(cents), text);
    }
};

// QTEST_GUILESS_MAIN supplies a main() that needs no GUI. The moc include is required because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestMoney)
#include "tst_money.moc"
