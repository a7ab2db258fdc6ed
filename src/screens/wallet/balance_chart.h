#pragma once

#include "components/accessible_source.h"
#include "models/balance_history.h"

#include <QPolygonF>
#include <QWidget>

#include <optional>

namespace quorvane {

// The main balance over time as a step line (a top-up shows as a rise), for
// one range of the history. The point under the pointer, or the one chosen
// with Left/Right (Home/End) while it has the focus, is marked and told
// through selectionChanged(); with none chosen, the range's summary is.
//
// Painted from a polyline built once per history, range and size, thinned to
// at most four vertices per pixel column, so ten thousand transactions paint
// as fast as a few hundred.
class BalanceChart final : public QWidget, public AccessibleSource
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BalanceChart)

public:
    explicit BalanceChart(QWidget *parent = nullptr);

    // The history (oldest first) and the moment the ranges end at.
    void setHistory(const QList<BalancePoint> &history, const QDateTime &now);
    void setRange(HistoryRange range);
    HistoryRange range() const { return m_range; }
    // What the current range shows; nothing when it has too little.
    const std::optional<HistoryWindow> &window() const { return m_window; }

    // The chosen point of window()->points, if any.
    std::optional<int> selectedIndex() const { return m_selected; }
    void selectPoint(std::optional<int> index);

    // "$1284.50 on Mar 5, 2025": one point's value and date.
    QString pointText(int index) const;
    // What is told now: the chosen point, else the range's summary.
    QString readout() const;
    // The screen reader's description of a range: its start and end balance,
    // its lowest point and that point's date.
    static QString describe(const HistoryWindow &window);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    QAccessible::Role accessibleRole() const override { return QAccessible::Chart; }
    QString accessibleFallbackName() const override;

Q_SIGNALS:
    // readout() changed.
    void readoutChanged(const QString &text);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void rebuild();
    void updateDescription();
    QRectF plotRect() const;
    QPointF position(const BalancePoint &point) const;
    std::optional<int> nearestTo(qreal x) const;
    void buildLine();

    QList<BalancePoint> m_history;
    QDateTime m_now;
    HistoryRange m_range = HistoryRange::days30;
    std::optional<HistoryWindow> m_window;
    std::optional<int> m_selected;
    qint64 m_minCents = 0;
    qint64 m_maxCents = 0;
    // The step line in widget coordinates, for the size it was built for.
    QPolygonF m_line;
    QSize m_lineSize;
};

} // namespace quorvane
