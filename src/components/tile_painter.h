#pragma once

#include <QFont>
#include <QRect>
#include <QString>
#include <QStringList>

class QColor;
class QPainter;
class QTextLayout;

namespace quorvane {

// The strokes the list-row delegates paint their rows with, so that cards,
// tinted squares, one-line texts and chevrons look the same in every list.
namespace tile {

// A rounded rectangle filled with `color`, without an outline: a row's card,
// the square behind an avatar letter or an icon.
void fillRounded(QPainter *painter, const QRect &rect, const QColor &color, qreal radius);

// `color` made see-through to `alpha` (0 to 255): the tint behind a letter or icon.
QColor tinted(QColor color, int alpha);

// One line of `text` in `box`, cut with an ellipsis to the box's width unless
// `elide` is Qt::ElideNone.
void drawLine(QPainter *painter, const QRect &box, const QFont &font, const QColor &color, const QString &text,
              Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter, Qt::TextElideMode elide = Qt::ElideRight);

// The Material icon `name` at `topLeft`, sharp on the painter's device.
void drawIcon(QPainter *painter, QPoint topLeft, const QString &name, const QColor &color, int size);

// The muted chevron of a row that opens something, ending at `right` and
// centred on `centerY`; returns its left edge.
int drawChevron(QPainter *painter, int right, int centerY);

// Breaks the layout's text into lines of at most `width` (at word boundaries,
// inside a word only when it is longer than a line), each placed under the
// previous; stops after `maxLines` lines when that is above 0. Returns the
// widest line's natural width.
qreal wrapLines(QTextLayout &layout, int width, int maxLines = 0);

// `text` as at most `maxLines` lines of `width` (broken as wrapLines breaks
// them), each without the spaces around it; the last allowed line takes the
// rest of the text, cut with an ellipsis when it does not fit.
QStringList textLines(const QString &text, const QFont &font, int width, int maxLines);

} // namespace tile

} // namespace quorvane
