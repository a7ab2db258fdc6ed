#include "models/money.h"

#include <QTest>

using namespace quorvane;

class TestMoney : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // What the user may type as an amount: exactly what is charged, or nothing.
    void typedAmounts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("cents"); // -1: refused
        QTest::newRow("whole") << "25" << qint64(2500);
        QTest::newRow("two decimals") << "20.01" << qint64(2001);
        QTest::newRow("one decimal") << "12.5" << qint64(1250);
        QTest::newRow("leading point") << ".5" << qint64(50);
        QTest::newRow("trailing point") << "10." << qint64(1000);
        QTest::newRow("leading zeros") << "007" << qint64(700);
        QTest::newRow("zero") << "0" << qint64(0);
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
        QTest::newRow("arabic-indic digits") << QString::fromUtf8("٢٠") << qint64(-1);
        QTest::newRow("huge") << "99999999999999999999" << qint64(-1);
    }

    void typedAmounts()
    {
        QFETCH(QString, text);
        QFETCH(qint64, cents);
        const std::optional<qint64> read = money::parseTypedCents(text);
        if (cents < 0)
            QVERIFY2(!read, qPrintable(QString::number(read.value_or(0))));
        else
            QCOMPARE(read, std::optional<qint64>(cents));
    }

    void formatting_data()
    {
        QTest::addColumn<double>("dollars");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << 25.0 << "25.00";
        QTest::newRow("just below a half cent") << 1.005 << "1.00"; // 1.005 is 1.00499999… in binary
        QTest::newRow("exact half cent away from zero") << 0.125 << "0.13";
        QTest::newRow("negative half cent") << -0.125 << "-0.13";
        QTest::newRow("no grouping") << 1234567.891 << "1234567.89";
        QTest::newRow("negative") << -3.456 << "-3.46";
        QTest::newRow("tiny negative is zero") << -0.001 << "0.00";
        QTest::newRow("minus zero") << -0.0 << "0.00";
        QTest::newRow("sum of tenths") << 0.1 + 0.2 << "0.30";
        QTest::newRow("one cent below zero") << -0.01 << "-0.01";
    }

    void formatting()
    {
        QFETCH(double, dollars);
        QFETCH(QString, text);
        QCOMPARE(money::formatDollars(dollars), text);
    }

    void formattingBeyondAnyWallet()
    {
        QCOMPARE(money::formatCents(std::numeric_limits<qint64>::min()), QStringLiteral("-92233720368547758.08"));
        QVERIFY(!money::toCents(std::numeric_limits<double>::infinity()));
        QVERIFY(!money::toCents(std::nan("")));
        QCOMPARE(money::formatDollars(-1e15), QStringLiteral("-1000000000000000.00"));
    }
};

QTEST_GUILESS_MAIN(TestMoney)
#include "tst_money.moc"
