/*
 * Lays out chips in centred rows that wrap. rows(width) greedily packs chips by their size hints,
 * with gap pixels between them. heightForWidth, both size hints and place all use that same
 * packing, so the size reported to layouts matches where the chips are placed. Adding a chip or
 * resizing the widget re-places every chip.
 */
#include "screens/clients/chip_row.h"

namespace quorvane {

ChipRow::ChipRow(QWidget *parent)
    : QWidget(parent)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Makes parent layouts ask heightForWidth, so wrapped rows get the height they need.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void ChipRow::addChip(QWidget *chip)
{
    chip->setParent(this);
    m_chips.append(chip);
    updateGeometry();
    place();
}

QList<QList<QWidget *>> ChipRow::rows(int width) const
{
    QList<QList<QWidget *>> out;
    int used = 0;
    for (QWidget *chip : m_chips) {
        const int w = chip->sizeHint().width();
        // A new row always takes at least one chip, even one wider than the whole width. At width
        // 200 with chips of 100, 90 and 30: 100 + 8 + 90 = 198 fits on one row, while 198 + 8 + 30
        // > 200 starts a second row.
        if (out.isEmpty() || (used > 0 && used + gap + w > width)) {
            out.append({chip});
            used = w;
        } else {
            out.last().append(chip);
            used += gap + w;
        }
    }
    return out;
}

int ChipRow::heightForWidth(int width) const
{
    int height = 0;
    for (const QList<QWidget *> &row : rows(width)) {
        int rowHeight = 0;
        for (QWidget *chip : row)
            rowHeight = qMax(rowHeight, chip->sizeHint().height());
        // A gap is added only between rows, not above the first row.
        height += (height > 0 ? gap : 0) + rowHeight;
    }
    return height;
}

QSize ChipRow::sizeHint() const
{
    int width = 0;
    for (QWidget *chip : m_chips)
        width += (width > 0 ? gap : 0) + chip->sizeHint().width();
    // The preferred size puts every chip on a single line.
    return {width, heightForWidth(width)};
}

QSize ChipRow::minimumSizeHint() const
{
    int width = 0;
    for (QWidget *chip : m_chips)
        width = qMax(width, chip->sizeHint().width());
    return {width, heightForWidth(width)};
}

void ChipRow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    place();
}

void ChipRow::place()
{
    int y = 0;
    for (const QList<QWidget *> &row : rows(width())) {
        int rowWidth = 0;
        int rowHeight = 0;
        for (QWidget *chip : row) {
            rowWidth += (rowWidth > 0 ? gap : 0) + chip->sizeHint().width();
            rowHeight = qMax(rowHeight, chip->sizeHint().height());
        }
        // Centres each row. When a lone chip is wider than the widget, x is clamped to 0.
        int x = qMax(0, (width() - rowWidth) / 2);
        for (QWidget *chip : row) {
            const QSize size = chip->sizeHint();
            // Centres each chip vertically within its row's height, and clips an overwide chip to
            // the widget's width.
            chip->setGeometry(x, y + (rowHeight - size.height()) / 2, qMin(size.width(), width()), size.height());
            x += size.width() + gap;
        }
        y += rowHeight + gap;
    }
}

} // namespace quorvane
