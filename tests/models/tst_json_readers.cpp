#include "models/json_readers.h"
#include "models/read_error.h"

#include <QTest>

using namespace quorvane;
using namespace quorvane::readers;

namespace {

// Reads the value under "v" of a one-key object, so that absent and null can
// be written as table rows too.
const nlohmann::json *valueOf(const nlohmann::json &holder)
{
    return lookup(holder, "v");
}

nlohmann::json holder(const QByteArray &valueJson)
{
    // An empty row value stands for an absent key: the object has no "v", so the reader is handed
    // a null pointer.
    if (valueJson.isEmpty())
        return nlohmann::json::object();
    return nlohmann::json::parse("{\"v\":" + valueJson.toStdString() + "}");
}

} // namespace

class TestJsonReaders : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void lookupSkipsNullAndTakesFirstPresent_data()
    {
        QTest::addColumn<QByteArray>("object");
        QTest::addColumn<QByteArray>("expected"); // dumped value, or empty for none
        QTest::newRow("first wins") << QByteArray(R"({"a":1,"b":2})") << QByteArray("1");
        QTest::newRow("null skipped") << QByteArray(R"({"a":null,"b":2})") << QByteArray("2");
        // Only null is skipped: false and empty text count as present and stop the search.
        QTest::newRow("false is present") << QByteArray(R"({"a":false,"b":true})") << QByteArray("false");
        QTest::newRow("empty text is present") << QByteArray(R"({"a":"","b":"x"})") << QByteArray("\"\"");
        QTest::newRow("all null") << QByteArray(R"({"a":null,"b":null})") << QByteArray();
        QTest::newRow("none") << QByteArray(R"({"c":1})") << QByteArray();
        // A non-object such as an array has no keys, so nothing is found.
        QTest::newRow("not an object") << QByteArray(R"([1,2])") << QByteArray();
    }

    void lookupSkipsNullAndTakesFirstPresent()
    {
        QFETCH(QByteArray, object);
        QFETCH(QByteArray, expected);
        const auto json = nlohmann::json::parse(object.toStdString());
        const nlohmann::json *found = lookup(json, {"a", "b"});
        QCOMPARE(found ? QByteArray::fromStdString(found->dump()) : QByteArray(), expected);
    }

    void toInt_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("absent") << QByteArray() << qint64(0);
        QTest::newRow("null") << QByteArray("null") << qint64(0);
        QTest::newRow("integer") << QByteArray("42") << qint64(42);
        QTest::newRow("negative") << QByteArray("-7") << qint64(-7);
        // Above 2^53, so a reading that went through double would lose the last digit; the exact
        // value proves integers are read as integers.
        QTest::newRow("beyond 32 bits") << QByteArray("9007199254740993") << qint64(9007199254740993LL);
        // Reals are truncated toward zero, not rounded: 3.9 gives 3 and -3.9 gives -3.
        QTest::newRow("real cut toward zero") << QByteArray("3.9") << qint64(3);
        QTest::newRow("negative real cut toward zero") << QByteArray("-3.9") << qint64(-3);
        QTest::newRow("text") << QByteArray("\"42\"") << qint64(42);
        // Text is parsed only as a whole integer, so "3.0" fails and gives 0 rather than 3.
        QTest::newRow("text with fraction") << QByteArray("\"3.0\"") << qint64(0);
        QTest::newRow("text not a number") << QByteArray("\"x\"") << qint64(0);
        // Text that overflows 64 bits gives 0, while a real out of range saturates to the nearest
        // limit.
        QTest::newRow("text overflowing") << QByteArray("\"99999999999999999999\"") << qint64(0);
        QTest::newRow("huge real saturates") << QByteArray("1e300") << std::numeric_limits<qint64>::max();
        QTest::newRow("huge negative real saturates") << QByteArray("-1e300") << std::numeric_limits<qint64>::min();
        // The largest unsigned 64-bit value is clamped to the signed maximum instead of wrapping
        // to -1.
        QTest::newRow("unsigned beyond int64 saturates") << QByteArray("18446744073709551615")
                                                         << std::numeric_limits<qint64>::max();
        // Flags, lists and objects are not numbers and give 0.
        QTest::newRow("boolean") << QByteArray("true") << qint64(0);
        QTest::newRow("list") << QByteArray("[1]") << qint64(0);
        QTest::newRow("object") << QByteArray("{\"a\":1}") << qint64(0);
    }

    void toInt()
    {
        QFETCH(QByteArray, value);
        QFETCH(qint64, expected);
        QCOMPARE(readers::toInt(valueOf(holder(value))), expected);
    }

    void toDouble_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<double>("expected");
        QTest::newRow("absent") << QByteArray() << 0.0;
        QTest::newRow("real") << QByteArray("12.5") << 12.5;
        QTest::newRow("integer") << QByteArray("40") << 40.0;
        QTest::newRow("text") << QByteArray("\"12.5\"") << 12.5;
        QTest::newRow("text integer") << QByteArray("\"25\"") << 25.0;
        QTest::newRow("text not a number") << QByteArray("\"abc\"") << 0.0;
        // Text that overflows a double, or text naming NaN, gives 0 rather than infinity or NaN.
        QTest::newRow("text overflowing") << QByteArray("\"1e999\"") << 0.0;
        QTest::newRow("text nan") << QByteArray("\"nan\"") << 0.0;
        QTest::newRow("boolean") << QByteArray("false") << 0.0;
        QTest::newRow("object") << QByteArray("{}") << 0.0;
    }

    void toDouble()
    {
        QFETCH(QByteArray, value);
        QFETCH(double, expected);
        QCOMPARE(readers::toDouble(valueOf(holder(value))), expected);
    }

    void parseBool_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("expected");
        // parseStoreBool is the same as parseBool except that it also accepts "yes" in any case;
        // every other row expects the same result from both.
        QTest::addColumn<bool>("expectedForStore");
        QTest::newRow("absent") << QByteArray() << false << false;
        QTest::newRow("null") << QByteArray("null") << false << false;
        QTest::newRow("true") << QByteArray("true") << true << true;
        QTest::newRow("false") << QByteArray("false") << false << false;
        QTest::newRow("integer 1") << QByteArray("1") << true << true;
        QTest::newRow("integer 2") << QByteArray("2") << false << false;
        QTest::newRow("integer 0") << QByteArray("0") << false << false;
        // Only the integer 1 is true; the real 1.0 is not.
        QTest::newRow("real 1.0") << QByteArray("1.0") << false << false;
        QTest::newRow("text 1") << QByteArray("\"1\"") << true << true;
        QTest::newRow("text TRUE") << QByteArray("\"TRUE\"") << true << true;
        QTest::newRow("text true") << QByteArray("\"true\"") << true << true;
        QTest::newRow("text yes") << QByteArray("\"yes\"") << false << true;
        QTest::newRow("text Yes") << QByteArray("\"Yes\"") << false << true;
        QTest::newRow("text 0") << QByteArray("\"0\"") << false << false;
        // Text other than "1" or "true" in any case, such as "on" or "0", is false.
        QTest::newRow("text on") << QByteArray("\"on\"") << false << false;
        QTest::newRow("empty text") << QByteArray("\"\"") << false << false;
        QTest::newRow("list") << QByteArray("[true]") << false << false;
    }

    void parseBool()
    {
        QFETCH(QByteArray, value);
        QFETCH(bool, expected);
        QFETCH(bool, expectedForStore);
        const auto json = holder(value);
        QCOMPARE(readers::parseBool(valueOf(json)), expected);
        QCOMPARE(readers::parseStoreBool(valueOf(json)), expectedForStore);
    }

    void parseDate_data()
    {
        QTest::addColumn<QByteArray>("value");
        // Each row gives the expected UTC time for the local rule and for the UTC rule, or "now"
        // for the current-time fallback.
        QTest::addColumn<QString>("expectedLocalRule"); // UTC ISO text, or "now"
        QTest::addColumn<QString>("expectedUtcRule");
        // Tests run with TZ=Asia/Kolkata (UTC+05:30, no daylight saving), so
        // local and UTC readings of a zone-less time differ by 5:30.
        QTest::newRow("space, no zone") << QByteArray("\"2025-03-01 10:00:00\"")
                                        << QStringLiteral("2025-03-01T04:30:00Z") << QStringLiteral("2025-03-01T10:00:00Z");
        QTest::newRow("T, no zone") << QByteArray("\"2025-03-01T10:00:00\"")
                                    << QStringLiteral("2025-03-01T04:30:00Z") << QStringLiteral("2025-03-01T10:00:00Z");
        QTest::newRow("Z") << QByteArray("\"2025-03-01T10:00:00Z\"")
                           << QStringLiteral("2025-03-01T10:00:00Z") << QStringLiteral("2025-03-01T10:00:00Z");
        // An explicit offset overrides both rules, so they agree: 10:00 at +02:00 is 08:00 UTC.
        QTest::newRow("offset") << QByteArray("\"2025-03-01T10:00:00+02:00\"")
                                << QStringLiteral("2025-03-01T08:00:00Z") << QStringLiteral("2025-03-01T08:00:00Z");
        QTest::newRow("negative offset without colon") << QByteArray("\"2025-03-01T10:00:00-0530\"")
                                                       << QStringLiteral("2025-03-01T15:30:00Z")
                                                       << QStringLiteral("2025-03-01T15:30:00Z");
        QTest::newRow("space and offset") << QByteArray("\"2025-03-01 10:00:00+02:00\"")
                                          << QStringLiteral("2025-03-01T08:00:00Z") << QStringLiteral("2025-03-01T08:00:00Z");
        QTest::newRow("fraction") << QByteArray("\"2025-03-01T10:00:00.250Z\"")
                                  << QStringLiteral("2025-03-01T10:00:00.250Z") << QStringLiteral("2025-03-01T10:00:00.250Z");
        // Fractions beyond milliseconds are truncated: .123456 gives .123.
        QTest::newRow("long fraction") << QByteArray("\"2025-03-01T10:00:00.123456Z\"")
                                       << QStringLiteral("2025-03-01T10:00:00.123Z") << QStringLiteral("2025-03-01T10:00:00.123Z");
        // A date alone is local midnight under the local rule, 18:30 UTC the day before, but the
        // UTC rule does not accept it and falls back to now.
        QTest::newRow("date only") << QByteArray("\"2024-03-01\"")
                                   << QStringLiteral("2024-02-29T18:30:00Z") << QStringLiteral("now");
        QTest::newRow("minutes only") << QByteArray("\"2025-03-01 10:00\"")
                                      << QStringLiteral("2025-03-01T04:30:00Z") << QStringLiteral("2025-03-01T10:00:00Z");
        // Integers are seconds since the epoch under both rules; negative values reach before it.
        QTest::newRow("integer seconds") << QByteArray("60")
                                         << QStringLiteral("1970-01-01T00:01:00Z") << QStringLiteral("1970-01-01T00:01:00Z");
        QTest::newRow("negative seconds") << QByteArray("-60")
                                          << QStringLiteral("1969-12-31T23:59:00Z") << QStringLiteral("1969-12-31T23:59:00Z");
        // Seconds too large for a valid date, an unsigned value beyond 64-bit signed range and
        // real seconds all fall back to now.
        QTest::newRow("seconds beyond year 9999") << QByteArray("99999999999999") << QStringLiteral("now") << QStringLiteral("now");
        QTest::newRow("unsigned beyond int64") << QByteArray("18446744073709551615") << QStringLiteral("now") << QStringLiteral("now");
        QTest::newRow("real seconds") << QByteArray("60.5") << QStringLiteral("now") << QStringLiteral("now");
        QTest::newRow("unreadable text") << QByteArray("\"soon\"") << QStringLiteral("now") << QStringLiteral("now");
        QTest::newRow("text with Z elsewhere") << QByteArray("\"Zulu\"") << QStringLiteral("now") << QStringLiteral("now");
        // Out-of-range fields and trailing text after a valid time are refused as a whole, not
        // partly read.
        QTest::newRow("month 13") << QByteArray("\"2025-13-01T10:00:00\"") << QStringLiteral("now") << QStringLiteral("now");
        QTest::newRow("February 30") << QByteArray("\"2025-02-30\"") << QStringLiteral("now") << QStringLiteral("now");
        QTest::newRow("hour 25") << QByteArray("\"2025-03-01T25:00:00\"") << QStringLiteral("now") << QStringLiteral("now");
        QTest::newRow("trailing garbage") << QByteArray("\"2025-03-01T10:00:00Zjunk\"") << QStringLiteral("now") << QStringLiteral("now");
        QTest::newRow("empty text") << QByteArray("\"\"") << QStringLiteral("now") << QStringLiteral("now");
        QTest::newRow("absent") << QByteArray() << QStringLiteral("now") << QStringLiteral("now");
        QTest::newRow("boolean") << QByteArray("true") << QStringLiteral("now") << QStringLiteral("now");
    }

    void parseDate()
    {
        QFETCH(QByteArray, value);
        QFETCH(QString, expectedLocalRule);
        QFETCH(QString, expectedUtcRule);
        // The expected values assume UTC+05:30, so the test fails fast if the environment sets any
        // other zone.
        QCOMPARE(qgetenv("TZ"), QByteArray("Asia/Kolkata"));
        const auto json = holder(value);
        // before and after bracket both reads, so a "now" fallback from either must fall between
        // them.
        const QDateTime before = QDateTime::currentDateTime();
        const QDateTime local = parseDateLocal(valueOf(json));
        const QDateTime utc = parseDateUtc(valueOf(json));
        const QDateTime after = QDateTime::currentDateTime();
        const auto check = [&](const QDateTime &actual, const QString &expected) {
            QVERIFY(actual.isValid());
            // Both rules return local time; the UTC rule only changes how zone-less input is read.
            QCOMPARE(actual.timeSpec(), Qt::LocalTime);
            if (expected == QLatin1String("now")) {
                QVERIFY(actual >= before && actual <= after);
            } else {
                QCOMPARE(actual.toUTC(), QDateTime::fromString(expected, Qt::ISODateWithMs));
            }
        };
        check(local, expectedLocalRule);
        // QVERIFY and QCOMPARE inside the lambda return only from the lambda, so this check stops
        // the second call from running and reporting after the first has already failed.
        if (QTest::currentTestFailed())
            return;
        check(utc, expectedUtcRule);
    }

    void textFieldRule_data()
    {
        QTest::addColumn<QByteArray>("object");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("fails");
        QTest::newRow("text") << QByteArray(R"({"a":"x"})") << QStringLiteral("x") << false;
        QTest::newRow("null then text") << QByteArray(R"({"a":null,"b":"y"})") << QStringLiteral("y") << false;
        QTest::newRow("absent gives fallback") << QByteArray(R"({})") << QStringLiteral("fallback") << false;
        // Any present non-text value throws instead of being turned into text or replaced by the
        // fallback.
        QTest::newRow("number fails") << QByteArray(R"({"a":123})") << QString() << true;
        QTest::newRow("flag fails") << QByteArray(R"({"a":true})") << QString() << true;
        QTest::newRow("object fails") << QByteArray(R"({"a":{}})") << QString() << true;
        // The null first key is skipped, so the number under the later key is what throws.
        QTest::newRow("number in the later key fails") << QByteArray(R"({"a":null,"b":5})") << QString() << true;
        // Keys after the first present value are never read, so the number under "b" does no harm
        // here.
        QTest::newRow("number after a present text is not read") << QByteArray(R"({"a":"x","b":5})") << QStringLiteral("x") << false;
        // JSON escapes, including a surrogate pair, must decode into one character each.
        QTest::newRow("unicode") << QByteArray(R"({"a":"caf\u00e9 \ud83d\ude00"})") << QStringLiteral(u"café 😀") << false;
    }

    void textFieldRule()
    {
        QFETCH(QByteArray, object);
        QFETCH(QString, expected);
        QFETCH(bool, fails);
        const auto json = nlohmann::json::parse(object.toStdString());
        if (fails) {
            QVERIFY_THROWS_EXCEPTION(ReadError, text(json, {"a", "b"}, QStringLiteral("fallback")));
            return;
        }
        QCOMPARE(text(json, {"a", "b"}, QStringLiteral("fallback")), expected);
    }

    void textForm_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("text") << QByteArray("\"Hi\"") << QStringLiteral("Hi");
        // Text comes back without quotes; every other value is written as compact JSON, so a real
        // keeps its ".0" and null becomes "null".
        QTest::newRow("integer") << QByteArray("5") << QStringLiteral("5");
        QTest::newRow("real with no fraction") << QByteArray("5.0") << QStringLiteral("5.0");
        QTest::newRow("real") << QByteArray("12.5") << QStringLiteral("12.5");
        QTest::newRow("flag") << QByteArray("true") << QStringLiteral("true");
        QTest::newRow("null") << QByteArray("null") << QStringLiteral("null");
        QTest::newRow("list") << QByteArray("[1, \"a\"]") << QStringLiteral("[1,\"a\"]");
    }

    void textForm()
    {
        QFETCH(QByteArray, value);
        QFETCH(QString, expected);
        QCOMPARE(readers::textForm(nlohmann::json::parse(value.toStdString())), expected);
    }

    void shortestDecimal_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("expected");
        // Whole numbers keep a trailing ".0" so the result still reads as a real.
        QTest::newRow("whole") << 50.0 << QStringLiteral("50.0");
        QTest::newRow("half") << 12.5 << QStringLiteral("12.5");
        QTest::newRow("zero") << 0.0 << QStringLiteral("0.0");
        QTest::newRow("tenth") << 0.1 << QStringLiteral("0.1");
        // The shortest text that reads back to the same double is used, so the binary error in 0.1
        // + 0.2 shows as all seventeen digits.
        QTest::newRow("sum with binary noise") << 0.1 + 0.2 << QStringLiteral("0.30000000000000004");
        QTest::newRow("negative") << -3.0 << QStringLiteral("-3.0");
    }

    void shortestDecimal()
    {
        QFETCH(double, value);
        QFETCH(QString, expected);
        QCOMPARE(readers::shortestDecimal(value), expected);
    }

    void capitalizeWords_data()
    {
        QTest::addColumn<QString>("spaced");
        QTest::addColumn<QString>("expected");
        QTest::newRow("two words") << QStringLiteral("alpha beta") << QStringLiteral("Alpha Beta");
        QTest::newRow("rest kept") << QStringLiteral("my DNS") << QStringLiteral("My DNS");
        // Only the first letter of each word is upper-cased; the rest of the word is kept as it
        // is, not lowered.
        QTest::newRow("rest not lowered") << QStringLiteral("mary ANN") << QStringLiteral("Mary ANN");
        // Words are split on single spaces, so a double space survives as an empty word between
        // them.
        QTest::newRow("double space kept") << QStringLiteral("a  b") << QStringLiteral("A  B");
        QTest::newRow("empty") << QString() << QString();
    }

    void capitalizeWords()
    {
        QFETCH(QString, spaced);
        QFETCH(QString, expected);
        QCOMPARE(readers::capitalizeWords(spaced), expected);
    }
};

QTEST_GUILESS_MAIN(TestJsonReaders)
#include "tst_json_readers.moc"
