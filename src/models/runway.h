#pragma once

#include "models/transaction.h"

#include <QDateTime>
#include <QList>

#include <optional>

namespace quorvane {

// How long the main balance lasts at the pace of the last 30 days.
struct Runway
{
    // The balance the forecast starts from, cents.
    qint64 balanceCents = 0;
    // Whole days the balance lasts, rounded down (0: less than a day).
    qint64 days = 0;
    // With auto top-up on: the day the balance is expected to fall to the
    // threshold (today when it is already there).
    std::optional<QDate> autoTopUpAround;

    friend bool operator==(const Runway &, const Runway &) = default;
};

// The pace is the money spent over the last 30 days before `now` less the
// refunds of that time, per day; top-ups are left out (money put in is not
// negative spending). The days are measured over those 30 days, or from the
// oldest transaction the history holds when it starts later.
//
// Nothing when a forecast would be falsely precise: no money spent in the
// window (or refunds outweigh it), or fewer than 7 days between the oldest
// and the newest purchase in it.
//
// Integer cents throughout; `now` is passed in, so the same history always
// gives the same forecast.
std::optional<Runway> forecastRunway(const QList<Transaction> &transactions, qint64 balanceCents,
                                     bool autoTopupEnabled, qint64 thresholdCents, const QDateTime &now);

// Below this many days a desktop warning is due (with auto top-up off).
inline constexpr qint64 kRunwayWarningDays = 7;

} // namespace quorvane
