/*
 * Paints each message row as a rounded bubble and works out row heights, caching them per row for
 * the current viewport width. rowHeight and bubbleRect both go through metricsFor, which measures
 * a row once and keeps the result until the width changes or watchModel sees a change other than
 * an append. paintRow lays out the same shortened text at the same wrap width, so the drawing fits
 * the measured height. animateEntry drives one row's fade and slide from 0 to 1, repainting the
 * viewport on each step, and paint adds a ring to the chosen bubble.
 */
#include "screens/support/message_bubble.h"

#include "components/tile_painter.h"
#include "screens/support/message_list_model.h"
#include "theme/app_theme.h"

#include <QEasingCurve>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QTextLayout>
#include <QVariantAnimation>

#include <cmath>

namespace quorvane {

const QColor MessageBubble::ownColor = QColor(0x60, 0x11, 0xEE);
const QColor MessageBubble::staffColor = QColor(0x1E, 0x1E, 0x1E);

namespace {
// Gap between a bubble and the list's edge on its own side.
constexpr int kSide = 16;
constexpr int kRowGap = 4; // above and below each bubble
constexpr int kPadH = 14;
constexpr int kPadV = 10;
constexpr int kTextPx = 15;
constexpr int kTimePx = 11;
constexpr int kTimeGap = 4;
constexpr qreal kRadius = 16;
constexpr qreal kSenderRadius = 4;
// A bubble shows at most this much of a message: laying out a megabyte of
// text would hold up the window. The whole text is still what "Copy" copies.
constexpr qsizetype kShownChars = 20000;

QString shownText(const QString &message)
{
    // Long text is cut to kShownChars plus one extra character; CRLF is folded first so no stray
    // CR is left, then each line break becomes QChar::LineSeparator, which QTextLayout breaks on.
    QString text = message.size() > kShownChars ? message.left(kShownChars) + QChar(0x2026) : message;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    return text;
}

QFont textFont()
{
    return AppTheme::darkTheme().font(kTextPx);
}

QFont timeFont()
{
    return AppTheme::darkTheme().font(kTimePx);
}

QPainterPath bubblePath(const QRectF &r, bool mine)
{
    // Only the bottom corner on the sender's side is sharp: for own bubbles bl = 16 and br = 4,
    // for staff the other way round; both top corners always use kRadius.
    const qreal bl = mine ? kRadius : kSenderRadius;
    const qreal br = mine ? kSenderRadius : kRadius;
    QPainterPath path;
    // Traced clockwise from the top edge, each arc sweeping -90 degrees.
    path.moveTo(r.left() + kRadius, r.top());
    path.lineTo(r.right() - kRadius, r.top());
    path.arcTo(QRectF(r.right() - 2 * kRadius, r.top(), 2 * kRadius, 2 * kRadius), 90, -90);
    path.lineTo(r.right(), r.bottom() - br);
    path.arcTo(QRectF(r.right() - 2 * br, r.bottom() - 2 * br, 2 * br, 2 * br), 0, -90);
    path.lineTo(r.left() + bl, r.bottom());
    path.arcTo(QRectF(r.left(), r.bottom() - 2 * bl, 2 * bl, 2 * bl), 270, -90);
    path.lineTo(r.left(), r.top() + kRadius);
    path.arcTo(QRectF(r.left(), r.top(), 2 * kRadius, 2 * kRadius), 180, -90);
    path.closeSubpath();
    return path;
}
} // namespace

MessageBubble::MessageBubble(QListView *view)
    : ThemedItemDelegate(view)
    , m_view(view)
    , m_entry(new QVariantAnimation(this))
{
    m_entry->setDuration(entryMs);
    m_entry->setEasingCurve(QEasingCurve::OutCubic);
    m_entry->setStartValue(0.0);
    m_entry->setEndValue(1.0);
    connect(m_entry, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_progress = value.toReal();
        if (m_view)
            m_view->viewport()->update();
    });
    // Once done, no row counts as animated, so paintRow draws every row plainly.
    connect(m_entry, &QVariantAnimation::finished, this, [this] {
        m_animatedRow = -1;
        m_progress = 1.0;
        if (m_view)
            m_view->viewport()->update();
    });
}

void MessageBubble::watchModel(QAbstractItemModel *model)
{
    // Rows keep their place when rows are appended; anything else starts over.
    const auto forget = [this] { m_metrics.clear(); };
    connect(model, &QAbstractItemModel::modelAboutToBeReset, this, forget);
    connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this, forget);
    connect(model, &QAbstractItemModel::rowsMoved, this, forget);
    connect(model, &QAbstractItemModel::dataChanged, this, forget);
    // An insert at or past the cached rows is an append and keeps every measured height: with 10
    // rows cached, rows inserted at 10 keep the cache, rows inserted at 3 clear it.
    connect(model, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex &, int first) {
        if (first < m_metrics.size())
            m_metrics.clear();
    });
}

int MessageBubble::maxBubbleWidth() const
{
    // Three quarters of the viewport, at least 48 px (both paddings plus 20); a 600 px viewport
    // gives 450, and without a view the 480 fallback gives 360.
    const int width = m_view ? m_view->viewport()->width() : 480;
    return qMax(2 * kPadH + 20, width * 3 / 4);
}

MessageBubble::Metrics MessageBubble::measure(const QString &text) const
{
    // Text wraps inside the bubble's padding: a 450 px bubble leaves 422 px for text.
    const int maxText = maxBubbleWidth() - 2 * kPadH;
    const QFontMetrics textMetrics(textFont());
    const QFontMetrics timeMetrics(timeFont());
    // Every time text fits in the width of the widest one; measuring that
    // once instead of each row's halves the text shaping of a long conversation.
    static const int timeWidth = qMax(timeMetrics.horizontalAdvance(QStringLiteral("May 28, 12:58 PM")),
                                      timeMetrics.horizontalAdvance(QStringLiteral("Sep 30, 10:00 AM")));
    const QString shown = shownText(text);
    int textHeight = 0;
    int widest = 0;
    // Most messages are one short line: measuring it is much cheaper than a
    // layout. Text that clearly takes several lines goes straight to one.
    const bool maybeOneLine = shown.size() * textMetrics.averageCharWidth() <= maxText * 5 / 4;
    // With maxText 422 and an 8 px average character, up to 65 characters try the single
    // measurement; if the real advance exceeds 422, textHeight stays 0 and the layout below takes
    // over.
    if (maybeOneLine && !shown.contains(QChar::LineSeparator)) {
        const int advance = textMetrics.horizontalAdvance(shown);
        if (advance <= maxText) {
            textHeight = textMetrics.height();
            widest = advance;
        }
    }
    if (textHeight == 0) {
        QTextLayout layout(shown, textFont());
        // wrapLines gets the same width paintRow uses, so the measured height matches the drawn
        // lines.
        widest = int(std::ceil(tile::wrapLines(layout, maxText)));
        textHeight = int(std::ceil(layout.boundingRect().height()));
    }
    Metrics metrics;
    // At least as wide as the widest time text plus padding, so a one-word message still holds its
    // time, and never wider than maxBubbleWidth.
    metrics.bubbleWidth = qMin(maxBubbleWidth(), qMax(widest, timeWidth) + 2 * kPadH);
    // Top to bottom: row gap, padding, text, gap, time line, padding, row gap.
    metrics.height = kRowGap + kPadV + textHeight + kTimeGap + timeMetrics.height() + kPadV + kRowGap;
    return metrics;
}

const MessageBubble::Metrics &MessageBubble::metricsFor(const QModelIndex &index) const
{
    const int width = m_view ? m_view->viewport()->width() : 480;
    const int rows = index.model()->rowCount();
    // Heights depend on the wrap width, so any width change drops every cached row.
    if (width != m_metricsWidth) {
        m_metrics.clear();
        m_metricsWidth = width;
    }
    // More slots than rows cannot line up with the model, so all are dropped.
    if (m_metrics.size() > rows)
        m_metrics.clear();
    // New slots start with height -1, which marks them as not yet measured; each is measured on
    // first request.
    if (m_metrics.size() < rows)
        m_metrics.resize(rows);
    Metrics &metrics = m_metrics[index.row()];
    if (metrics.height < 0)
        metrics = measure(index.data(MessageListModel::MessageRole).toString());
    // The reference points into m_metrics and holds only until a later call resizes or clears it.
    return metrics;
}

int MessageBubble::rowHeight(const QModelIndex &index) const
{
    return metricsFor(index).height;
}

QRect MessageBubble::bubbleRect(const QRect &rowRect, const QModelIndex &index) const
{
    const Metrics &metrics = metricsFor(index);
    const bool mine = index.data(MessageListModel::IsMineRole).toBool();
    // Own bubbles sit kSide from the right edge; QRect::right() is one less than left + width,
    // hence the + 1.
    const int left = mine ? rowRect.right() + 1 - kSide - metrics.bubbleWidth : rowRect.left() + kSide;
    return {left, rowRect.top() + kRowGap, metrics.bubbleWidth, rowRect.height() - 2 * kRowGap};
}

void MessageBubble::animateEntry(int row)
{
    // Restarting drops any slide still running on an earlier row.
    m_entry->stop();
    m_animatedRow = row;
    m_progress = 0.0;
    m_entry->start();
}

void MessageBubble::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::TextAntialiasing);
    paintRow(painter, option.rect, index);
    // Focus draws the ring only when it arrived by keyboard.
    const bool keyboardFocus = (option.state & QStyle::State_HasFocus) && (option.state & QStyle::State_KeyboardFocusChange);
    if ((option.state & QStyle::State_Selected) || keyboardFocus) {
        // The chosen bubble (the one "Copy" takes) gets a light ring.
        const bool mine = index.data(MessageListModel::IsMineRole).toBool();
        painter->setBrush(Qt::NoBrush);
        painter->setPen(QPen(QColor(255, 255, 255, 110), 1.5));
        // Inset by half the 1.5 px pen so the ring stays on the bubble's edge; drawn before
        // restore, it keeps the opacity and shift paintRow set for a sliding row.
        painter->drawPath(bubblePath(QRectF(bubbleRect(option.rect, index)).adjusted(0.75, 0.75, -0.75, -0.75), mine));
    }
    painter->restore();
}

void MessageBubble::paintRow(QPainter *painter, const QRect &rect, const QModelIndex &index) const
{
    const AppTheme theme = AppTheme::darkTheme();
    const bool mine = index.data(MessageListModel::IsMineRole).toBool();
    QRect bubble = bubbleRect(rect, index);
    // The animating row fades and shifts right: at width 200 and progress 0.5 it sits 30 px right
    // at half opacity. The restore in paint undoes both.
    if (index.row() == m_animatedRow && m_progress < 1.0) {
        painter->setOpacity(m_progress);
        painter->translate(qRound((1.0 - m_progress) * 0.3 * bubble.width()), 0);
    }
    painter->setPen(Qt::NoPen);
    painter->setBrush(mine ? ownColor : staffColor);
    painter->drawPath(bubblePath(QRectF(bubble), mine));

    const QRect inner = bubble.adjusted(kPadH, kPadV, -kPadH, -kPadV);
    // The text is laid out again on every paint, at the width it was measured with.
    QTextLayout layout(shownText(index.data(MessageListModel::MessageRole).toString()), textFont());
    layout.setCacheEnabled(true);
    tile::wrapLines(layout, maxBubbleWidth() - 2 * kPadH);
    painter->setPen(Qt::white);
    layout.draw(painter, inner.topLeft());

    const int timeHeight = QFontMetrics(timeFont()).height();
    // The time line is pinned to the bottom of the padded area; own bubbles show it in translucent
    // white, staff ones in the theme's secondary text colour.
    tile::drawLine(painter, QRect(inner.left(), inner.bottom() + 1 - timeHeight, inner.width(), timeHeight), timeFont(),
                   mine ? QColor(255, 255, 255, 178) : theme.textSecondary,
                   index.data(MessageListModel::TimeTextRole).toString(), Qt::AlignLeft | Qt::AlignVCenter,
                   Qt::ElideNone);
}

} // namespace quorvane
