/*
 * Paints one figure card by hand: a rounded surface, a centred icon, the value on one line and the
 * label wrapped under it. The constructor fixes the size at the given width and the header's
 * constant height, so a layout can only place the card, never resize it; paintEvent reads the
 * three strings stored at construction.
 */
#include "screens/dashboard/stat_card.h"

#include "components/tile_painter.h"
#include "theme/app_theme.h"
#include "theme/material_icons.h"

#include <QPainter>
#include <QPainterPath>

namespace quorvane {

StatCard::StatCard(int width, const QString &label, const QString &value, const QString &iconName, QWidget *parent)
    : QWidget(parent)
    , m_label(label)
    , m_value(value)
    , m_iconName(iconName)
{
    setObjectName(QStringLiteral("statCard"));
    // Screen readers get label and value together, as "Clients: 42".
    setAccessibleName(label + QStringLiteral(": ") + value);
    setCardWidth(width);
}

void StatCard::setCardWidth(int width)
{
    setFixedSize(width, height);
}

void StatCard::paintEvent(QPaintEvent *)
{
    const AppTheme theme = AppTheme::darkTheme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 12, 12);
    p.fillPath(shape, theme.surface);

    const int pad = 6;
    // Worked numbers: a 94-pixel card leaves 94 − 12 = 82 pixels for the value and the label.
    const int inner = width() - 2 * pad;
    const int iconSize = 22;
    int y = 12;
    p.drawPixmap((width() - iconSize) / 2, y, materialIconPixmap(m_iconName, theme.primary, iconSize, devicePixelRatioF()));
    y += iconSize + 6;

    // The value keeps one line: its font shrinks until it fits the card.
    int valueSize = 17;
    QFont valueFont = theme.font(valueSize, QFont::Bold);
    // Steps down one point at a time and stops at 8 even if the text is still wider than the inner
    // width.
    while (valueSize > 8 && QFontMetrics(valueFont).horizontalAdvance(m_value) > inner) {
        --valueSize;
        valueFont = theme.font(valueSize, QFont::Bold);
    }
    const QFontMetrics vfm(valueFont);
    p.setFont(valueFont);
    p.setPen(theme.onColor);
    p.drawText(QRect(pad, y, inner, vfm.height()), Qt::AlignCenter, m_value);
    y += vfm.height() + 2;

    const QFont labelFont = theme.font(11);
    const QFontMetrics lfm(labelFont);
    p.setFont(labelFont);
    p.setPen(theme.textSecondary);
    const QStringList lines = tile::textLines(m_label, labelFont, inner, 2);
    for (const QString &line : lines) {
        p.drawText(QRect(pad, y, inner, lfm.height()), Qt::AlignHCenter | Qt::AlignTop, line);
        y += lfm.height();
    }
}

} // namespace quorvane
