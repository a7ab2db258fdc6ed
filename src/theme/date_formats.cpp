/*
 * Each formatter hands its Qt date pattern to one helper that renders it with a fixed US English
 * locale. Month and day names therefore come out in English whatever the system locale.
 */
#include "theme/date_formats.h"

#include <QLocale>

namespace quorvane {

namespace {

QString format(const QDateTime &dateTime, const QString &pattern)
{
    // Static, so the locale is built once on first call; QLocale::toString prints the value in its
    // own time spec.
    static const QLocale usEnglish(QLocale::English, QLocale::UnitedStates);
    return usEnglish.toString(dateTime, pattern);
}

} // namespace

QString formatLongDate(const QDateTime &dateTime)
{
    return format(dateTime, QStringLiteral("dddd, MMMM d, yyyy"));
}

QString formatMonthDay(const QDateTime &dateTime)
{
    return format(dateTime, QStringLiteral("MMM d"));
}

QString formatMediumDate(const QDateTime &dateTime)
{
    return format(dateTime, QStringLiteral("MMM d, yyyy"));
}

QString formatMonthDayTime(const QDateTime &dateTime)
{
    return format(dateTime, QStringLiteral("MMM d, h:mm AP"));
}

QString formatDateTime(const QDateTime &dateTime)
{
    return format(dateTime, QStringLiteral("MMM d, yyyy \u00B7 h:mm AP"));
}

} // namespace quorvane
