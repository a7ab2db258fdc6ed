#pragma once

#include "models/transaction.h"

#include <QDateTime>
#include <QList>

#include <optional>

namespace quorvane {

// The main balance at one moment: after a transaction, or carried to the
// edge of a range.
struct BalancePoint
{
    QDateTime date;
    qint64 cents = 0;

    friend bool operator==(const BalancePoint &, const BalancePoint &) = default;
};

// The spans the balance chart offers.
enum class HistoryRange { days30, days90, all };

// What one span of the history shows: its points, oldest first, from the
// span's start (the balance carried in from before it, when there is one)
// to `now` (the last balance carried to the present), and the figures a
// screen reader is told.
struct HistoryWindow
{
    QList<BalancePoint> points;
    qint64 startCents = 0;
    qint64 endCents = 0;
    qint64 lowestCents = 0;
    // The first moment the lowest balance was reached.
    QDateTime lowestDate;

    friend bool operator==(const HistoryWindow &, const HistoryWindow &) = default;
};

// The balance after each dated transaction, oldest first. The backend may
// list newest or oldest first; transactions of the same moment keep the order
// in which they happened.
QList<BalancePoint> balanceHistory(const QList<Transaction> &transactions);

// The part of `history` within `range` before `now`, as a step line: nothing
// when the history has fewer than two points (a chart of one figure would
// show nothing honest).
std::optional<HistoryWindow> historyWindow(const QList<BalancePoint> &history, HistoryRange range,
                                           const QDateTime &now);

} // namespace quorvane
