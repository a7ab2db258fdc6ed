/*
 * Turns transactions into a date-ordered series of balances and cuts windows of it for charting.
 * balanceHistory drops undated transactions and sorts the rest oldest first. historyWindow needs
 * that order, because it binary-searches the start and walks forward. It adds extra points at the
 * range start and at now so the line spans the whole range.
 */
#include "models/balance_history.h"

#include <algorithm>

namespace quorvane {

QList<BalancePoint> balanceHistory(const QList<Transaction> &transactions)
{
    QList<BalancePoint> points;
    points.reserve(transactions.size());
    for (const Transaction &transaction : transactions) {
        // Each point is the balance the transaction left; transactions without a valid date are
        // dropped.
        if (transaction.date().isValid())
            points.append({transaction.date(), transaction.balanceAfterCents()});
    }
    // Newest first is the usual order: turned round, a stable sort then keeps
    // transactions of the same second in the order they happened.
    if (points.size() > 1 && points.front().date > points.back().date)
        std::reverse(points.begin(), points.end());
    std::stable_sort(points.begin(), points.end(),
                     [](const BalancePoint &a, const BalancePoint &b) { return a.date < b.date; });
    return points;
}

std::optional<HistoryWindow> historyWindow(const QList<BalancePoint> &history, HistoryRange range,
                                           const QDateTime &now)
{
    // Fewer than two points cannot make a line.
    if (history.size() < 2)
        return std::nullopt;
    QDateTime start;
    switch (range) {
    case HistoryRange::days30:
        start = now.addDays(-30);
        break;
    case HistoryRange::days90:
        start = now.addDays(-90);
        break;
    // For all, start stays a null QDateTime, so the window begins at the first point.
    case HistoryRange::all:
        break;
    }
    HistoryWindow window;
    // lower_bound finds the first point at or after start; this is correct only on history sorted
    // oldest first.
    const auto first = start.isValid()
        ? std::lower_bound(history.cbegin(), history.cend(), start,
                           [](const BalancePoint &point, const QDateTime &at) { return point.date < at; })
        : history.cbegin();
    // The balance on the range's first day is what the last earlier
    // transaction left.
    if (first != history.cbegin() && (first == history.cend() || first->date > start))
        window.points.append({start, std::prev(first)->cents});
    // Points dated after now are left out.
    for (auto it = first; it != history.cend() && it->date <= now; ++it)
        window.points.append(*it);
    if (!window.points.isEmpty() && window.points.back().date < now)
        window.points.append({now, window.points.back().cents});
    // When every point is after now, nothing is added and the result is absent.
    if (window.points.size() < 2)
        return std::nullopt;
    window.startCents = window.points.front().cents;
    window.endCents = window.points.back().cents;
    window.lowestCents = window.points.front().cents;
    window.lowestDate = window.points.front().date;
    // The comparison is strict, so of equal lows the earliest date is kept.
    for (const BalancePoint &point : std::as_const(window.points)) {
        if (point.cents < window.lowestCents) {
            window.lowestCents = point.cents;
            window.lowestDate = point.date;
        }
    }
    return window;
}

} // namespace quorvane
