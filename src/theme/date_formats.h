#pragma once

#include <QDateTime>
#include <QString>

namespace quorvane {

// The application's date and time texts, always in US English whatever the
// system locale, e.g. for Tuesday 5 March 2024 14:07:
//   formatLongDate       "Tuesday, March 5, 2024"   (EEEE, MMMM d, yyyy)
//   formatMonthDay       "Mar 5"                    (MMM d)
//   formatMediumDate     "Mar 5, 2024"              (MMM d, yyyy)
//   formatMonthDayTime   "Mar 5, 2:07 PM"           (MMM d, h:mm a)
//   formatDateTime       "Mar 5, 2024 · 2:07 PM"    (MMM d, yyyy · h:mm a)
// The value is shown in its own time spec (local times as local).
QString formatLongDate(const QDateTime &dateTime);
QString formatMonthDay(const QDateTime &dateTime);
QString formatMediumDate(const QDateTime &dateTime);
QString formatMonthDayTime(const QDateTime &dateTime);
QString formatDateTime(const QDateTime &dateTime);

} // namespace quorvane
