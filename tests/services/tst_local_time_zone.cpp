/*
 * Checks pinLocalTimeZone: an already set TZ makes it return false and stay untouched, while an
 * unset TZ on a system with /etc/localtime makes it return true and set TZ to ":/etc/localtime"
 * without changing local offsets.
 */
#include "services/local_time_zone.h"

#include <QDateTime>
#include <QFileInfo>
#include <QTest>

using namespace quorvane;

class TestLocalTimeZone : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aSetZoneIsLeftAlone()
    {
        qputenv("TZ", "Asia/Kolkata");
        QVERIFY(!pinLocalTimeZone());
        QCOMPARE(qgetenv("TZ"), QByteArray("Asia/Kolkata"));
    }

    void anUnsetZoneNamesTheSystemFile()
    {
        if (!QFileInfo::exists(QStringLiteral("/etc/localtime")))
            QSKIP("this system has no /etc/localtime");
        qunsetenv("TZ");
        // tzset makes the C library reread TZ now that it is unset, so offsetBefore is taken under
        // the system's default zone.
        tzset();
        const QDateTime probe(QDate(2026, 7, 1), QTime(12, 0));
        const int offsetBefore = probe.offsetFromUtc();
        QVERIFY(pinLocalTimeZone());
        QCOMPARE(qgetenv("TZ"), QByteArray(":/etc/localtime"));
        // Still the system's own zone.
        QCOMPARE(QDateTime(QDate(2026, 7, 1), QTime(12, 0)).offsetFromUtc(), offsetBefore);
    }
};

QTEST_GUILESS_MAIN(TestLocalTimeZone)
#include "tst_local_time_zone.moc"
