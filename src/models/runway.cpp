/*
 * Forecasts how many days the balance lasts at the recent pace of spending. One pass sums
 * purchases and refunds inside the 30-day window and notes the oldest dated entry. The net spend
 * over the measured period then gives the days and, with auto top-up on, the date the balance
 * reaches the threshold.
 */
#include "models/runway.h"

#include <algorithm>
#include <limits>

namespace quorvane {

namespace {

constexpr qint64 kWindowDays = 30;
constexpr qint64 kShortestHonestSpanSeconds = 7 * 86400;
constexpr qint64 kSecondsPerDay = 86400;

// Products of cents and seconds outgrow 64 bits for large balances.
__extension__ typedef __int128 Wide;

// Whole days that `cents` last when `spentCents` go in `periodSeconds`,
// rounded down; never negative.
qint64 daysFor(qint64 cents, qint64 spentCents, qint64 periodSeconds)
{
    if (cents <= 0)
        return 0;
    // Example: 3000 cents with 1000 net spent over 30 days (2592000 s) gives 3000·2592000 /
    // (1000·86400) = 90 days; spentCents is above zero because the caller passes it only then.
    const Wide days = Wide(cents) * periodSeconds / (Wide(spentCents) * kSecondsPerDay);
    return days > Wide(std::numeric_limits<qint64>::max()) ? std::numeric_limits<qint64>::max() : qint64(days);
}

// Adds without wrapping round: a history that sums past 64 bits is nonsense,
// but must not turn into a confident forecast.
qint64 saturatingAdd(qint64 a, qint64 b)
{
    qint64 sum = 0;
    if (__builtin_add_overflow(a, b, &sum))
        return b > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    return sum;
}

} // namespace

std::optional<Runway> forecastRunway(const QList<Transaction> &transactions, qint64 balanceCents,
                                     bool autoTopupEnabled, qint64 thresholdCents, const QDateTime &now)
{
    const QDateTime windowStart = now.addDays(-kWindowDays);
    qint64 spent = 0;
    qint64 refunded = 0;
    QDateTime oldestPurchase;
    QDateTime newestPurchase;
    QDateTime oldestKnown;
    for (const Transaction &transaction : transactions) {
        const QDateTime date = transaction.date();
        if (!date.isValid() || date > now)
            continue;
        if (!oldestKnown.isValid() || date < oldestKnown)
            oldestKnown = date;
        // Older entries still set oldestKnown, so a history that reaches past the window is
        // measured over the full 30 days.
        if (date < windowStart)
            continue;
        const qint64 amount = transaction.amountCents();
        if (transaction.type() == TransactionType::purchase && amount < 0) {
            // Purchases are negative, and negating the minimum would overflow, so that value is
            // taken as the largest spend.
            spent = saturatingAdd(spent, amount == std::numeric_limits<qint64>::min()
                                             ? std::numeric_limits<qint64>::max()
                                             : -amount);
            if (!oldestPurchase.isValid() || date < oldestPurchase)
                oldestPurchase = date;
            if (!newestPurchase.isValid() || date > newestPurchase)
                newestPurchase = date;
        } else if (transaction.isRefund() && amount > 0) {
            refunded = saturatingAdd(refunded, amount);
        }
    }
    if (!oldestPurchase.isValid() || oldestPurchase.secsTo(newestPurchase) < kShortestHonestSpanSeconds)
        return std::nullopt;
    const qint64 netSpent = spent - std::min(spent, refunded);
    if (netSpent <= 0)
        return std::nullopt;
    // A history that starts 10 days ago is measured over 10 days, not 30, so empty days before it
    // do not dilute the pace.
    const qint64 periodSeconds = std::max(oldestKnown, windowStart).secsTo(now);

    Runway runway;
    runway.balanceCents = balanceCents;
    runway.days = daysFor(balanceCents, netSpent, periodSeconds);
    if (autoTopupEnabled) {
        qint64 aboveThreshold = 0;
        // At or below the threshold this stays 0, which gives today's date; the subtraction
        // overflows only far above a negative threshold, and then saturates.
        if (balanceCents > thresholdCents && __builtin_sub_overflow(balanceCents, thresholdCents, &aboveThreshold))
            aboveThreshold = std::numeric_limits<qint64>::max();
        // A century out is as far as a calendar date means anything here.
        const qint64 days = std::min<qint64>(daysFor(aboveThreshold, netSpent, periodSeconds), 36500);
        runway.autoTopUpAround = now.date().addDays(days);
    }
    return runway;
}

} // namespace quorvane
