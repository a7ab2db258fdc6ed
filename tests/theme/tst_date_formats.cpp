/*
 * Tests the date formatting helpers and openAddress. The formatters run under UTC with the default
 * locale set to German, and must still produce the US English weekday, month and 12-hour forms
 * given in each row. openAddress is driven through a fake UrlOpener that records every URL it is
 * asked about or told to open, so each row can state whether the address reached the platform
 * check and whether it was opened.
 */
#include "theme/date_formats.h"
#include "services/open_address.h"
#include "platform/url_opener.h"

#include <QTest>

using namespace quorvane;

namespace {
// canOpen is const in the interface, so the fake casts away const to record the query; open always
// reports success, so openAddress's result rests only on its own checks and canOpenResult.
class FakeUrlOpener final : public UrlOpener
{
public:
    bool canOpenResult = true;
    QList<QUrl> asked;
    QList<QUrl> opened;
    bool canOpen(const QUrl &url) const override
    {
        const_cast<FakeUrlOpener *>(this)->asked << url;
        return canOpenResult;
    }
    bool open(const QUrl &url) override
    {
        opened << url;
        return true;
    }
};
} // namespace

class DateFormatsTest final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // TZ is set before any formatting so that local time equals UTC and the row times are
        // shown as given, with no offset.
        qputenv("TZ", "UTC");
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); // the formats stay US English
    }

    void patterns_data()
    {
        QTest::addColumn<QDateTime>("when");
        QTest::addColumn<QString>("longDate");
        QTest::addColumn<QString>("monthDay");
        QTest::addColumn<QString>("mediumDate");
        QTest::addColumn<QString>("monthDayTime");
        QTest::addColumn<QString>("dateTime");
        // Besides an afternoon, the rows cover 00:30, shown as 12:30 AM, and noon, shown as 12:00
        // PM: the two hours where a 12-hour clock differs from simple arithmetic on the 24-hour
        // value.
        QTest::newRow("afternoon") << QDateTime(QDate(2024, 3, 5), QTime(14, 7)) << QStringLiteral("Tuesday, March 5, 2024")
                                   << QStringLiteral("Mar 5") << QStringLiteral("Mar 5, 2024") << QStringLiteral("Mar 5, 2:07 PM")
                                   << QStringLiteral("Mar 5, 2024 \u00B7 2:07 PM");
        QTest::newRow("midnight") << QDateTime(QDate(2023, 12, 31), QTime(0, 30)) << QStringLiteral("Sunday, December 31, 2023")
                                  << QStringLiteral("Dec 31") << QStringLiteral("Dec 31, 2023") << QStringLiteral("Dec 31, 12:30 AM")
                                  << QStringLiteral("Dec 31, 2023 \u00B7 12:30 AM");
        QTest::newRow("noon") << QDateTime(QDate(2025, 7, 14), QTime(12, 0)) << QStringLiteral("Monday, July 14, 2025")
                              << QStringLiteral("Jul 14") << QStringLiteral("Jul 14, 2025") << QStringLiteral("Jul 14, 12:00 PM")
                              << QStringLiteral("Jul 14, 2025 \u00B7 12:00 PM");
    }

    void patterns()
    {
        QFETCH(QDateTime, when);
        QFETCH(QString, longDate);
        QFETCH(QString, monthDay);
        QFETCH(QString, mediumDate);
        QFETCH(QString, monthDayTime);
        QFETCH(QString, dateTime);
        QCOMPARE(formatLongDate(when), longDate);
        QCOMPARE(formatMonthDay(when), monthDay);
        QCOMPARE(formatMediumDate(when), mediumDate);
        QCOMPARE(formatMonthDayTime(when), monthDayTime);
        QCOMPARE(formatDateTime(when), dateTime);
    }

    // asks says whether canOpen was consulted at all: empty input, a missing scheme, an unparsable
    // URL, a file, script or mail scheme, or a missing host must be turned down by openAddress
    // before the platform is asked.
    void openAddress_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("platformCanOpen");
        QTest::addColumn<bool>("asks");
        QTest::addColumn<bool>("opens");
        QTest::newRow("https") << QStringLiteral("https://quorvane.com/terms") << true << true << true;
        QTest::newRow("platform refuses") << QStringLiteral("https://quorvane.com/terms") << false << true << false;
        QTest::newRow("empty") << QString() << true << false << false;
        QTest::newRow("no scheme") << QStringLiteral("quorvane.com") << true << false << false;
        QTest::newRow("does not parse") << QStringLiteral("http://exa mple.com/%zz") << true << false << false;
        // An upper-case scheme is still accepted as https.
        QTest::newRow("capital scheme") << QStringLiteral("HTTPS://quorvane.com/terms") << true << true << true;
        QTest::newRow("file") << QStringLiteral("file:///etc/passwd") << true << false << false;
        QTest::newRow("script") << QStringLiteral("javascript:alert(1)") << true << false << false;
        QTest::newRow("other handler") << QStringLiteral("mailto:ann@example.test") << true << false << false;
        QTest::newRow("no host") << QStringLiteral("https:///terms") << true << false << false;
    }

    void openAddress()
    {
        QFETCH(QString, address);
        QFETCH(bool, platformCanOpen);
        QFETCH(bool, asks);
        QFETCH(bool, opens);
        FakeUrlOpener opener;
        opener.canOpenResult = platformCanOpen;
        QCOMPARE(quorvane::openAddress(opener, address), opens);
        // A true result must come with exactly one call to open, carrying the URL parsed from the
        // same string.
        QCOMPARE(!opener.asked.isEmpty(), asks);
        QCOMPARE(opener.opened.size(), opens ? 1 : 0);
        if (opens)
            QCOMPARE(opener.opened.first(), QUrl(address));
    }
};

// QTEST_GUILESS_MAIN is enough here, since these tests create no widgets or windows.
QTEST_GUILESS_MAIN(DateFormatsTest)
#include "tst_date_formats.moc"
