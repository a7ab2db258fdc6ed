#pragma once

#include "models/balance_history.h"

#include <QWidget>

class QLabel;

namespace quorvane {

class BalanceChart;
class ChoiceChipGroup;

// The top of the wallet's history: the range switch (30 days, 90 days, all),
// the balance chart and, under it, the value and date of the point under the
// pointer or the keyboard focus (else the range's lowest point). Hidden when
// the history has fewer than two dated transactions.
class BalanceHistorySection final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BalanceHistorySection)

public:
    static constexpr HistoryRange ranges[] = {HistoryRange::days30, HistoryRange::days90, HistoryRange::all};

    explicit BalanceHistorySection(QWidget *parent = nullptr);

    // Shows the history as of `now`; the chosen range stays.
    void setHistory(const QList<BalancePoint> &history, const QDateTime &now);

    BalanceChart *chart() const { return m_chart; }
    ChoiceChipGroup *rangeSwitch() const { return m_ranges; }
    QLabel *readout() const { return m_readout; }

private:
    ChoiceChipGroup *m_ranges;
    BalanceChart *m_chart;
    QLabel *m_readout;
};

} // namespace quorvane
