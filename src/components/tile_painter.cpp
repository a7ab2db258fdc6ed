/*
 * Painting helpers that the row delegates share: filled rounded rectangles, alpha-tinted colours,
 * single elided text lines, Material icon pixmaps rendered for the device pixel ratio, a trailing
 * chevron, and word wrapping. wrapLines lays out a QTextLayout line by line. textLines builds on
 * it to return at most maxLines strings and folds the remainder into an elided last line. Each
 * drawing helper sets the painter's pen, brush or font and leaves it changed for the caller.
 */
#include "components/tile_painter.h"

#include "theme/app_theme.h"
#include "theme/material_icons.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>

namespace quorvane::tile {

namespace {
// Side of the chevron icon's square, in pixels.
constexpr int kChevron = 20;
} // namespace

void fillRounded(QPainter *painter, const QRect &rect, const QColor &color, qreal radius)
{
    painter->setPen(Qt::NoPen);
    painter->setBrush(color);
    painter->drawRoundedRect(rect, radius, radius);
}

QColor tinted(QColor color, int alpha)
{
    color.setAlpha(alpha);
    return color;
}

void drawLine(QPainter *painter, const QRect &box, const QFont &font, const QColor &color, const QString &text,
              Qt::Alignment alignment, Qt::TextElideMode elide)
{
    painter->setFont(font);
    painter->setPen(color);
    painter->drawText(box, int(alignment),
                      elide == Qt::ElideNone ? text : QFontMetrics(font).elidedText(text, elide, box.width()));
}

void drawIcon(QPainter *painter, QPoint topLeft, const QString &name, const QColor &color, int size)
{
    // With no paint device the ratio falls back to 1, so the pixmap is rendered at its logical
    // size.
    const qreal dpr = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    painter->drawPixmap(topLeft, materialIconPixmap(name, color, size, dpr));
}

int drawChevron(QPainter *painter, int right, int centerY)
{
    // The +1 puts the icon's last column on `right` itself: with right 300, left is 281 and the
    // 20-pixel icon covers 281 to 300.
    const int left = right - kChevron + 1;
    // Vertically, centerY 50 puts the top at 41.
    drawIcon(painter, QPoint(left, centerY - kChevron / 2 + 1), QStringLiteral("chevron_right"),
             AppTheme::darkTheme().textMuted, kChevron);
    return left;
}

qreal wrapLines(QTextLayout &layout, int width, int maxLines)
{
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    qreal y = 0;
    qreal widest = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height();
        widest = qMax(widest, line.naturalTextWidth());
        // lineCount already includes the line just created, so with maxLines 2 the loop stops
        // right after placing the second line and the rest of the text stays unlaid.
        if (maxLines > 0 && layout.lineCount() >= maxLines)
            break;
    }
    layout.endLayout();
    return widest;
}

QStringList textLines(const QString &text, const QFont &font, int width, int maxLines)
{
    QStringList lines;
    // Empty text, a non-positive width or no allowed lines give an empty list without building a
    // layout.
    if (text.isEmpty() || width <= 0 || maxLines <= 0)
        return lines;
    QTextLayout layout(text, font);
    wrapLines(layout, width, maxLines);
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        // The last allowed line takes everything from its start, with whitespace runs collapsed,
        // then elided; text that wraps to four lines with maxLines 2 gives line one plus lines two
        // to four cut to one line.
        if (i == maxLines - 1) {
            lines << QFontMetrics(font).elidedText(text.mid(line.textStart()).simplified(), Qt::ElideRight, width);
            break;
        }
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    return lines;
}

} // namespace quorvane::tile
