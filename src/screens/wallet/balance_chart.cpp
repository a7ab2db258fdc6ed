/*
 * Draws the main balance over a chosen range as a filled step line and lets the user pick one
 * point with the pointer or the keyboard. setHistory and setRange both go through rebuild. rebuild
 * asks historyWindow for the window, drops the selection, records the lowest and highest cents for
 * the vertical scale and invalidates the cached polyline. paintEvent rebuilds that polyline lazily
 * whenever m_lineSize no longer matches the widget size. selectPoint is the one place the chosen
 * index changes; together with rebuild, it keeps the accessible name and description current and
 * emits readoutChanged with readout().
 */
#include "screens/wallet/balance_chart.h"

#include "models/money.h"
#include "theme/app_theme.h"
#include "theme/date_formats.h"

#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace quorvane {

namespace {

// The widget's fixed height; kLeft to kBottom are the plot's margins inside it, and kTop and
// kBottom leave room for the value labels above the plot and the dates below it.
constexpr int kHeight = 168;
constexpr qreal kLeft = 12;
constexpr qreal kRight = 12;
constexpr qreal kTop = 26;
constexpr qreal kBottom = 24;

QString dollars(qint64 cents)
{
    return u'$' + money::formatCents(cents);
}

} // namespace

BalanceChart::BalanceChart(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("balanceChart"));
    // StrongFocus lets Tab and clicks give focus so the arrow keys can walk the points. Mouse
    // tracking delivers moves without a pressed button, so hovering selects.
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Gives the chart a name before any history arrives, so screen readers have a label from the
    // start.
    setAccessibleName(accessibleFallbackName());
}

QString BalanceChart::accessibleFallbackName() const
{
    return QStringLiteral("Balance history");
}

QSize BalanceChart::sizeHint() const
{
    return QSize(400, kHeight);
}

QSize BalanceChart::minimumSizeHint() const
{
    return QSize(160, kHeight);
}

void BalanceChart::setHistory(const QList<BalancePoint> &history, const QDateTime &now)
{
    m_history = history;
    m_now = now;
    rebuild();
}

void BalanceChart::setRange(HistoryRange range)
{
    // The same range needs no rebuild, and the current selection survives.
    if (range == m_range)
        return;
    m_range = range;
    rebuild();
}

void BalanceChart::rebuild()
{
    m_window = historyWindow(m_history, m_range, m_now);
    // A selected index points into the old window's points, so it is dropped.
    m_selected.reset();
    m_minCents = m_maxCents = 0;
    if (m_window) {
        // The window's lowest and highest cents set the vertical scale that position() maps onto;
        // with no window both stay 0.
        const auto [low, high] = std::minmax_element(
            m_window->points.cbegin(), m_window->points.cend(),
            [](const BalancePoint &a, const BalancePoint &b) { return a.cents < b.cents; });
        m_minCents = low->cents;
        m_maxCents = high->cents;
    }
    // An empty size never equals size(), so the next paint rebuilds the polyline.
    m_lineSize = QSize();
    updateDescription();
    update();
    Q_EMIT readoutChanged(readout());
}

void BalanceChart::updateDescription()
{
    setAccessibleDescription(m_window ? describe(*m_window) : QStringLiteral("No balance history in this range"));
    // While a point is chosen, the name gains its text, for example "Balance history, $12.00 on
    // <date>".
    setAccessibleName(m_selected ? accessibleFallbackName() + QStringLiteral(", ") + pointText(*m_selected)
                                 : accessibleFallbackName());
}

void BalanceChart::selectPoint(std::optional<int> index)
{
    // An out-of-range index, or any index with no window, becomes no selection; with 5 points,
    // index 5 becomes nullopt.
    if (index && (!m_window || *index < 0 || *index >= m_window->points.size()))
        index.reset();
    // An unchanged selection means no repaint and no signal, so mouse moves within one step stay
    // quiet.
    if (index == m_selected)
        return;
    m_selected = index;
    updateDescription();
    update();
    Q_EMIT readoutChanged(readout());
}

QString BalanceChart::pointText(int index) const
{
    if (!m_window || index < 0 || index >= m_window->points.size())
        return QString();
    const BalancePoint &point = m_window->points[index];
    return dollars(point.cents) + QStringLiteral(" on ") + formatMediumDate(point.date);
}

QString BalanceChart::readout() const
{
    if (!m_window)
        return QString();
    if (m_selected)
        return pointText(*m_selected);
    // With nothing chosen, the readout tells the window's lowest point.
    return QStringLiteral("Lowest ") + dollars(m_window->lowestCents) + QStringLiteral(" on ")
        + formatMediumDate(m_window->lowestDate);
}

QString BalanceChart::describe(const HistoryWindow &window)
{
    return QStringLiteral("Main balance from ") + formatMediumDate(window.points.front().date) + QStringLiteral(" to ")
        + formatMediumDate(window.points.back().date) + QStringLiteral(": started at ") + dollars(window.startCents)
        + QStringLiteral(", ended at ") + dollars(window.endCents) + QStringLiteral("; lowest ")
        + dollars(window.lowestCents) + QStringLiteral(" on ") + formatMediumDate(window.lowestDate) + u'.';
}

QRectF BalanceChart::plotRect() const
{
    // qMax keeps the plot at least 1px wide and tall, so nearestTo never divides by zero or a
    // negative width.
    return QRectF(kLeft, kTop, qMax<qreal>(1, width() - kLeft - kRight), qMax<qreal>(1, height() - kTop - kBottom));
}

QPointF BalanceChart::position(const BalancePoint &point) const
{
    const QRectF plot = plotRect();
    const qint64 first = m_window->points.front().date.toMSecsSinceEpoch();
    const qint64 span = m_window->points.back().date.toMSecsSinceEpoch() - first;
    // x is linear in time between the first and last point. For example, with the first point at
    // day 0, the last at day 30, and a 376px plot starting at 12, a point at day 15 lands at 12 +
    // 188 = 200. When all points share one instant, they sit in the centre column.
    const qreal x = span > 0 ? plot.left() + plot.width() * qreal(point.date.toMSecsSinceEpoch() - first) / qreal(span)
                             : plot.center().x();
    const qint64 height = m_maxCents - m_minCents;
    // y grows upward: the lowest balance sits on plot.bottom() and the highest on plot.top(); a
    // flat balance sits mid-height.
    const qreal y = height > 0 ? plot.bottom() - plot.height() * qreal(point.cents - m_minCents) / qreal(height)
                               : plot.center().y();
    return QPointF(x, y);
}

void BalanceChart::buildLine()
{
    m_line.clear();
    // Records the size the line is built for, so the paint that triggered this does not rebuild
    // again.
    m_lineSize = size();
    if (!m_window)
        return;
    const QList<BalancePoint> &points = m_window->points;
    // A step line: the balance holds until the next transaction moves it.
    QPolygonF steps;
    steps.reserve(points.size() * 2);
    qreal previousY = 0;
    for (qsizetype i = 0; i < points.size(); ++i) {
        const QPointF at = position(points[i]);
        // Each point after the first is preceded by a vertex at its time and the previous balance.
        // So points a and b give a, (b.x, a.y), b: a flat run, then the jump.
        if (i > 0)
            steps << QPointF(at.x(), previousY);
        steps << at;
        previousY = at.y();
    }
    // Vertices that fall in one pixel column draw as one vertical stroke:
    // keep where it enters and leaves and its extremes.
    m_line.reserve(qMin<qsizetype>(steps.size(), qsizetype(width()) * 4 + 8));
    for (qsizetype i = 0; i < steps.size();) {
        const qreal column = std::floor(steps[i].x());
        qsizetype j = i;
        qreal low = steps[i].y();
        qreal high = low;
        // Collects the run of consecutive vertices whose x floors to the same pixel column,
        // tracking the run's lowest and highest y.
        while (j < steps.size() && std::floor(steps[j].x()) == column) {
            low = qMin(low, steps[j].y());
            high = qMax(high, steps[j].y());
            ++j;
        }
        m_line << steps[i];
        // A run of three or more keeps its first vertex, its low, its high and its last, so 10
        // vertices in one column become 4. A run of two keeps both vertices, and a run of one
        // keeps itself. The low and high are placed at the first vertex's x.
        if (j - i > 2)
            m_line << QPointF(steps[i].x(), low) << QPointF(steps[i].x(), high);
        if (j - 1 > i)
            m_line << steps[j - 1];
        i = j;
    }
}

void BalanceChart::paintEvent(QPaintEvent *)
{
    const AppTheme theme = AppTheme::darkTheme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(theme.surface);
    p.drawRoundedRect(QRectF(rect()), 12, 12);
    // Draws a focus ring just inside the card edge.
    if (hasFocus()) {
        p.setPen(QPen(theme.primary, 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), 12, 12);
    }
    const QRectF plot = plotRect();
    p.setFont(theme.font(11, QFont::Normal));
    // With no window, only the placeholder is drawn and the line is never built.
    if (!m_window) {
        p.setPen(theme.textMuted);
        p.drawText(rect(), Qt::AlignCenter, QStringLiteral("No balance history in this range"));
        return;
    }
    // Lazy rebuild after a history, range or size change.
    if (m_lineSize != size())
        buildLine();

    // The highest and lowest balance of the range, as guides.
    p.setPen(QPen(theme.line, 1));
    p.drawLine(QPointF(plot.left(), plot.top()), QPointF(plot.right(), plot.top()));
    p.drawLine(QPointF(plot.left(), plot.bottom()), QPointF(plot.right(), plot.bottom()));
    p.setPen(theme.textMuted);
    const QFontMetrics metrics = p.fontMetrics();
    // The top-left label shows the highest balance. The top-right "low" label is drawn only when
    // the range is not flat, since otherwise it would repeat the same value.
    p.drawText(QPointF(plot.left(), plot.top() - 5), dollars(m_maxCents));
    p.drawText(QPointF(plot.left(), height() - 7), formatMonthDay(m_window->points.front().date));
    const QString end = formatMonthDay(m_window->points.back().date);
    p.drawText(QPointF(plot.right() - metrics.horizontalAdvance(end), height() - 7), end);
    const QString low = dollars(m_minCents);
    if (m_maxCents != m_minCents) {
        const QString lowest = QStringLiteral("low ") + low;
        p.drawText(QPointF(plot.right() - metrics.horizontalAdvance(lowest), plot.top() - 5), lowest);
    }

    if (m_line.size() >= 2) {
        QPolygonF area = m_line;
        // Closing the line down to the plot bottom lets the gradient fill cover the area under the
        // curve.
        area << QPointF(m_line.back().x(), plot.bottom()) << QPointF(m_line.front().x(), plot.bottom());
        QLinearGradient fill(plot.topLeft(), plot.bottomLeft());
        QColor top = theme.primary;
        top.setAlpha(110);
        QColor bottom = theme.primary;
        bottom.setAlpha(0);
        fill.setColorAt(0, top);
        fill.setColorAt(1, bottom);
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawPolygon(area);
        QColor stroke = theme.primary.lighter(150);
        p.setPen(QPen(stroke, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPolyline(m_line);
    }

    if (m_selected) {
        // Marks the chosen point with a dashed vertical guide and a ringed dot.
        const QPointF at = position(m_window->points[*m_selected]);
        p.setPen(QPen(theme.textMuted, 1, Qt::DashLine));
        p.drawLine(QPointF(at.x(), plot.top()), QPointF(at.x(), plot.bottom()));
        p.setPen(QPen(theme.primary.lighter(150), 2));
        p.setBrush(theme.onColor);
        p.drawEllipse(at, 4.5, 4.5);
    }
}

void BalanceChart::resizeEvent(QResizeEvent *event)
{
    // Forces the next paint to rebuild the line for the new size.
    m_lineSize = QSize();
    QWidget::resizeEvent(event);
}

std::optional<int> BalanceChart::nearestTo(qreal x) const
{
    if (!m_window)
        return std::nullopt;
    const QList<BalancePoint> &points = m_window->points;
    const QRectF plot = plotRect();
    const qint64 first = points.front().date.toMSecsSinceEpoch();
    const qint64 span = points.back().date.toMSecsSinceEpoch() - first;
    // Maps the pointer's x back to a time by inverting position(). Its share across the plot is
    // clamped to 0..1, so pointers in the margins pick the first or last point.
    const qreal share = std::clamp((x - plot.left()) / plot.width(), 0.0, 1.0);
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(first + qint64(std::llround(share * qreal(span))));
    // The step under the pointer is the last change at or before it.
    auto after = std::upper_bound(points.cbegin(), points.cend(), at,
                                  [](const QDateTime &when, const BalancePoint &point) { return when < point.date; });
    // A time before the first point still picks the first.
    if (after == points.cbegin())
        return 0;
    return int(std::prev(after) - points.cbegin());
}

void BalanceChart::mouseMoveEvent(QMouseEvent *event)
{
    selectPoint(nearestTo(event->position().x()));
    QWidget::mouseMoveEvent(event);
}

void BalanceChart::leaveEvent(QEvent *event)
{
    // While the chart has focus, the keyboard's selection is kept when the pointer leaves.
    if (!hasFocus())
        selectPoint(std::nullopt);
    QWidget::leaveEvent(event);
}

void BalanceChart::keyPressEvent(QKeyEvent *event)
{
    if (!m_window) {
        QWidget::keyPressEvent(event);
        return;
    }
    const int last = int(m_window->points.size()) - 1;
    switch (event->key()) {
    case Qt::Key_Left:
        // From no selection, Left starts at the last point and Right at the first; both stop at
        // the ends instead of wrapping.
        selectPoint(m_selected ? qMax(0, *m_selected - 1) : last);
        break;
    case Qt::Key_Right:
        selectPoint(m_selected ? qMin(last, *m_selected + 1) : 0);
        break;
    case Qt::Key_Home:
        selectPoint(0);
        break;
    case Qt::Key_End:
        selectPoint(last);
        break;
    default:
        // Unhandled keys go to QWidget unaccepted, so Tab and other keys still reach the parent.
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

void BalanceChart::focusInEvent(QFocusEvent *event)
{
    if (m_window && !m_selected)
        selectPoint(int(m_window->points.size()) - 1);
    // Repaint so the focus ring appears.
    update();
    QWidget::focusInEvent(event);
}

void BalanceChart::focusOutEvent(QFocusEvent *event)
{
    // Losing focus clears the selection, so the readout returns to the range summary.
    selectPoint(std::nullopt);
    update();
    QWidget::focusOutEvent(event);
}

} // namespace quorvane
