/*
 * Paints each palette row in two layers. paint draws the optional group heading and the current
 * row's fill, then passes the rectangle left below the heading to paintRow. paintRow places the
 * icon on the left, the shortcut chip on the right, and the title and subtitle in the space
 * between them. rowHeight must agree with paint: a row that carries a HeadingRole text is
 * headingHeight taller, and paint cuts exactly that much off the top before it draws the result.
 * All colours come from the dark theme, and all row data comes from PaletteListModel's roles.
 */
#include "screens/palette/palette_delegate.h"

#include "components/tile_painter.h"
#include "screens/palette/palette_list_model.h"
#include "theme/app_theme.h"

#include <QPainter>

namespace quorvane {

namespace {
// Inset of the heading, icon and shortcut from the row's side edges; the icon and the shortcut add
// 4 more pixels.
constexpr int kMargin = 12;
// Side of the tinted icon square; the 20-pixel glyph drawn 8 pixels in sits centred (8 + 20 + 8 =
// 36).
constexpr int kIcon = 36;
// Space between the icon, the text column and the shortcut chip.
constexpr int kGap = 12;
} // namespace

PaletteDelegate::PaletteDelegate(QObject *parent)
    : ThemedItemDelegate(parent)
{
}

int PaletteDelegate::rowHeight(const QModelIndex &index) const
{
    // Only a group's first row carries a heading, so only that row is 30 + 56 = 86 pixels high;
    // every other row is 56.
    return index.data(PaletteListModel::HeadingRole).toString().isEmpty() ? resultHeight
                                                                            : headingHeight + resultHeight;
}

void PaletteDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // Saved and restored around everything, so the render hints, pen and brush set here and in
    // paintRow do not carry over to the next row the view paints.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::TextAntialiasing);
    QRect result = option.rect;
    const QString heading = index.data(PaletteListModel::HeadingRole).toString();
    if (!heading.isEmpty()) {
        const AppTheme theme = AppTheme::darkTheme();
        const QRect headingBox(result.left() + kMargin + 4, result.top() + 8, result.width() - 2 * kMargin,
                               headingHeight - 10);
        tile::drawLine(painter, headingBox, theme.font(12, QFont::DemiBold), theme.textMuted, heading.toUpper());
        // The result part is what remains below the heading, so neither the current-row fill nor
        // paintRow covers the heading text.
        result.setTop(result.top() + headingHeight);
    }
    // Only the current row is filled, inset 6 pixels at the sides and 2 at the top and bottom so
    // the fill sits inside the row.
    if (option.state & QStyle::State_Selected)
        tile::fillRounded(painter, result.adjusted(6, 2, -6, -2), tile::tinted(AppTheme::darkTheme().primary, 56), 10);
    paintRow(painter, result, index);
    painter->restore();
}

void PaletteDelegate::paintRow(QPainter *painter, const QRect &rect, const QModelIndex &index) const
{
    const AppTheme theme = AppTheme::darkTheme();
    QColor iconColor = index.data(PaletteListModel::IconColorRole).value<QColor>();
    // A row with no valid colour falls back to the accent.
    if (!iconColor.isValid())
        iconColor = theme.primary;
    // Centred vertically: in a 56-pixel row at top 0, center().y() is 27, so the square's top is
    // 27 - 18 + 1 = 10. It covers rows 10 to 45 and leaves 10 pixels above and below.
    const QRect square(rect.left() + kMargin + 4, rect.center().y() - kIcon / 2 + 1, kIcon, kIcon);
    tile::fillRounded(painter, square, tile::tinted(iconColor, 38), 10);
    tile::drawIcon(painter, square.topLeft() + QPoint(8, 8), index.data(PaletteListModel::IconRole).toString(),
                   iconColor, 20);

    // The text column's right limit; it moves left past the chip when the row has one.
    int right = rect.right() - kMargin - 4;
    const QString shortcut = index.data(PaletteListModel::ShortcutRole).toString();
    if (!shortcut.isEmpty()) {
        const QFont font = theme.font(12, QFont::Medium);
        const QFontMetrics metrics(font);
        // Text width plus 7 pixels of padding on each side, so a 30-pixel label makes a 44-pixel
        // chip.
        const int width = metrics.horizontalAdvance(shortcut) + 14;
        const QRect chip(right - width, rect.center().y() - 11, width, 22);
        painter->setPen(QPen(theme.line, 1));
        painter->setBrush(Qt::NoBrush);
        // The half-pixel inset keeps the 1-pixel border on whole pixels instead of spreading it
        // over two.
        painter->drawRoundedRect(QRectF(chip).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
        tile::drawLine(painter, chip, font, theme.textSecondary, shortcut, Qt::AlignCenter, Qt::ElideNone);
        // The title and subtitle end kGap before the chip, so a long title is elided instead of
        // running under it.
        right = chip.left() - kGap;
    }

    const int left = square.right() + 1 + kGap;
    // Clamped to zero when the row is so narrow that the chip reaches back past the icon.
    const int width = qMax(0, right - left);
    const QString subtitle = index.data(PaletteListModel::SubtitleRole).toString();
    const QFont titleFont = theme.font(15, QFont::Medium);
    const QFont subtitleFont = theme.font(12);
    const int titleHeight = QFontMetrics(titleFont).height();
    const int subtitleHeight = QFontMetrics(subtitleFont).height();
    // Without a subtitle, the title alone is centred on the row.
    if (subtitle.isEmpty()) {
        tile::drawLine(painter, QRect(left, rect.center().y() - titleHeight / 2, width, titleHeight), titleFont,
                       theme.onColor, index.data(Qt::DisplayRole).toString());
        return;
    }
    // The title, a 2-pixel gap and the subtitle are centred as one block. With heights 20 and 16
    // in a row centred at 27, the top is 27 - 19 + 1 = 9.
    const int top = rect.center().y() - (titleHeight + 2 + subtitleHeight) / 2 + 1;
    tile::drawLine(painter, QRect(left, top, width, titleHeight), titleFont, theme.onColor,
                   index.data(Qt::DisplayRole).toString());
    tile::drawLine(painter, QRect(left, top + titleHeight + 2, width, subtitleHeight), subtitleFont,
                   theme.textSecondary, subtitle);
}

} // namespace quorvane
