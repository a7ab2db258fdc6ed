/*
 * Stacks the range chips, the balance chart and a readout label in one column, and wires them
 * together. Choosing a chip sets the chart's range through the static ranges table, and each
 * readoutChanged from the chart becomes the label's text. The section starts hidden; only
 * setHistory shows it.
 */
#include "screens/wallet/balance_history_section.h"

#include "components/choice_chip_group.h"
#include "screens/wallet/balance_chart.h"
#include "theme/app_theme.h"
#include "theme/text_style.h"

#include <QLabel>
#include <QVBoxLayout>

namespace quorvane {

BalanceHistorySection::BalanceHistorySection(QWidget *parent)
    : QWidget(parent)
    , m_ranges(new ChoiceChipGroup({QStringLiteral("30 days"), QStringLiteral("90 days"), QStringLiteral("All")}, this))
    , m_chart(new BalanceChart(this))
{
    setObjectName(QStringLiteral("balanceHistory"));
    const AppTheme theme = AppTheme::darkTheme();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 12, 0, 0);
    column->setSpacing(8);
    m_ranges->setObjectName(QStringLiteral("balanceRange"));
    m_ranges->setAccessibleName(QStringLiteral("Balance history range"));
    // Chip 0 is 30 days, which matches the chart's default range, so the two agree before any
    // click.
    m_ranges->setSelectedIndex(0);
    column->addWidget(m_ranges);
    column->addWidget(m_chart);
    m_readout = plainLabel(QString(), TextStyle{13, QFont::Normal, theme.textSecondary}, this,
                           QStringLiteral("balanceChartReadout"));
    column->addWidget(m_readout);
    connect(m_ranges, &ChoiceChipGroup::selectionChanged, this, [this](int index) {
        // Ignores chip indexes outside the table, such as -1.
        if (index >= 0 && index < int(std::size(ranges)))
            m_chart->setRange(ranges[index]);
    });
    connect(m_chart, &BalanceChart::readoutChanged, m_readout, &QLabel::setText);
    setVisible(false);
}

void BalanceHistorySection::setHistory(const QList<BalancePoint> &history, const QDateTime &now)
{
    m_chart->setHistory(history, now);
    // Fewer than two dated transactions: no frame at all rather than an empty one.
    setVisible(historyWindow(history, HistoryRange::all, now).has_value());
}

} // namespace quorvane
