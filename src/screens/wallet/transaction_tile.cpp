#include "screens/wallet/transaction_tile.h"

#include "models/transaction.h"
#include "screens/wallet/wallet_list_model.h"
#include "theme/app_theme.h"
#include "theme/material_icons.h"

#include <QListView>
#include <QPainter>

namespace quorvane {

namespace {
constexpr int kSide = 16;
constexpr int kSquare = 40;
constexpr int kIcon = 20;
} // namespace

TransactionTile::TransactionTile(QListView *view)
    : ThemedItemDelegate(view)
    , m_view(view)
{
}

QColor TransactionTile::moneyIn()
{
    return QColor(0xFF22C55E);
}

QColor TransactionTile::moneyOut()
{
    return QColor(0xFFEF4444);
}

void TransactionTile::headResized()
{
    // A destroyed view or one without a model makes this do nothing.
    if (m_view && m_view->model())
        Q_EMIT sizeHintChanged(m_view->model()->index(0, 0));
}

void TransactionTile::headMayHaveResized()
{
    // The view sizes the head to its row (updateEditorGeometry) whenever it
    // lays the rows out, so the head's own height is the row's as laid out.
    QWidget *head = m_view && m_view->model() && m_view->model()->rowCount() > 0
        ? m_view->indexWidget(m_view->model()->index(0, 0))
        : nullptr;
    // Only a mismatch triggers the relayout: a head placed at 480 that now wants 520 emits, while
    // a new figure at the same height does not.
    if (head && head->height() != headHeight())
        headResized();
}

void TransactionTile::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                           const QModelIndex &) const
{
    // The head gets all of option.rect, not just the text area inside it.
    editor->setGeometry(option.rect);
}

int TransactionTile::headHeight() const
{
    // 0 with no view, no model, no rows or no widget on row 0.
    if (!m_view || !m_view->model() || m_view->model()->rowCount() == 0)
        return 0;
    QWidget *head = m_view->indexWidget(m_view->model()->index(0, 0));
    if (!head)
        return 0;
    const int width = m_view->viewport()->width();
    // A head that supports height-for-width is measured at the viewport width; any other uses its
    // size hint.
    return head->hasHeightForWidth() ? head->heightForWidth(width) : head->sizeHint().height();
}

int TransactionTile::rowHeight(const QModelIndex &index) const
{
    // A kind value outside the three cases leaves the switch and gets rowPitch.
    switch (WalletListModel::Kind(index.data(WalletListModel::KindRole).toInt())) {
    case WalletListModel::Kind::head:
        return headHeight();
    case WalletListModel::Kind::empty:
        return 56;
    case WalletListModel::Kind::transaction:
        break;
    }
    return rowPitch;
}

void TransactionTile::paintRow(QPainter *painter, const QRect &rect, const QModelIndex &index) const
{
    const auto kind = WalletListModel::Kind(index.data(WalletListModel::KindRole).toInt());
    if (kind == WalletListModel::Kind::head)
        return;
    const AppTheme theme = AppTheme::darkTheme();
    if (kind == WalletListModel::Kind::empty) {
        painter->setFont(theme.font(14));
        painter->setPen(theme.textSecondary);
        painter->drawText(rect.adjusted(kSide, 0, -kSide, 0), Qt::AlignCenter, index.data().toString());
        return;
    }
    const auto *model = static_cast<const WalletListModel *>(index.model());
    // Row 0 is the head, so row 1 reads transaction 0; the model is taken to be a WalletListModel.
    const Transaction &transaction = model->transactions().at(index.row() - 1);
    // Only a topup counts as money in; every other type is drawn red with an up arrow.
    const bool in = transaction.type() == TransactionType::topup;
    const QColor colour = in ? moneyIn() : moneyOut();

    // The tile is 64 high (72 - 8), leaving 8 pixels below as spacing, and is inset 16 on both
    // sides.
    const QRect tile(rect.left() + kSide, rect.top(), rect.width() - 2 * kSide, rowPitch - 8);
    painter->setPen(Qt::NoPen);
    painter->setBrush(theme.surface);
    painter->drawRoundedRect(tile, 12, 12);
    if (index.data(WalletListModel::HighlightRole).toBool()) {
        // The row the palette opened: tinted and outlined in the accent.
        QColor tintOfAccent = theme.primary;
        tintOfAccent.setAlpha(46);
        painter->setBrush(tintOfAccent);
        painter->setPen(QPen(theme.primary, 2));
        painter->drawRoundedRect(QRectF(tile).adjusted(1, 1, -1, -1), 12, 12);
        painter->setPen(Qt::NoPen);
    }

    // The 40-pixel square sits 12 in from the tile's left edge, centred vertically and moved down
    // 1 pixel.
    const QRect square(tile.left() + 12, tile.center().y() - kSquare / 2 + 1, kSquare, kSquare);
    QColor tint = colour;
    tint.setAlpha(38);
    painter->setBrush(tint);
    painter->drawRoundedRect(square, 10, 10);
    // The painting device's pixel ratio keeps the icon sharp on high-density screens; 1.0 is used
    // when there is no device.
    const qreal dpr = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    painter->drawPixmap(square.center().x() - kIcon / 2 + 1, square.center().y() - kIcon / 2 + 1,
                        materialIconPixmap(in ? QStringLiteral("arrow_downward") : QStringLiteral("arrow_upward"),
                                           colour, kIcon, dpr));

    const QFont amountFont = theme.font(15, QFont::DemiBold);
    const QFont smallFont = theme.font(12);
    const QFontMetrics amountMetrics(amountFont);
    const QFontMetrics smallMetrics(smallFont);
    const QString amount = index.data(WalletListModel::AmountTextRole).toString();
    const QString balance = index.data(WalletListModel::BalanceTextRole).toString();
    const int right = tile.right() - 14;
    // The right block is as wide as the wider of amount and balance, so both align right at 14
    // pixels inside the tile.
    const int rightWidth = qMax(amountMetrics.horizontalAdvance(amount), smallMetrics.horizontalAdvance(balance));
    // Centres the amount line, a 2-pixel gap and the small line on the tile's middle, then moves
    // them down 1 to match the square.
    const int blockTop = tile.center().y() - (amountMetrics.height() + 2 + smallMetrics.height()) / 2 + 1;

    painter->setFont(amountFont);
    painter->setPen(colour);
    painter->drawText(QRect(right - rightWidth, blockTop, rightWidth + 1, amountMetrics.height()),
                      Qt::AlignRight | Qt::AlignVCenter, amount);
    painter->setFont(smallFont);
    painter->setPen(theme.textMuted);
    painter->drawText(QRect(right - rightWidth, blockTop + amountMetrics.height() + 2, rightWidth + 1,
                            smallMetrics.height()),
                      Qt::AlignRight | Qt::AlignVCenter, balance);

    const int left = square.right() + 12;
    // The description gets what is left between 12 past the square and 12 before the right block,
    // never less than 0: for a tile from 16 to 383 and a right block 80 wide, 369 - 80 - 12 - 79 =
    // 198.
    const int textWidth = qMax(0, right - rightWidth - 12 - left);
    const QFont titleFont = theme.font(14, QFont::Medium);
    const QFontMetrics titleMetrics(titleFont);
    painter->setFont(titleFont);
    painter->setPen(theme.onColor);
    // One line, cut with an ellipsis; line breaks in the text do not start new lines.
    const QString description = transaction.description().simplified();
    painter->drawText(QRect(left, blockTop, textWidth, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                      titleMetrics.elidedText(description, Qt::ElideRight, textWidth));
    painter->setFont(smallFont);
    painter->setPen(theme.textSecondary);
    // The date line is offset by the amount line's height, not the title's, so it lines up with
    // the balance on the right.
    painter->drawText(QRect(left, blockTop + amountMetrics.height() + 2, textWidth, smallMetrics.height()),
                      Qt::AlignLeft | Qt::AlignVCenter,
                      smallMetrics.elidedText(index.data(WalletListModel::DateTextRole).toString(), Qt::ElideRight,
                                              textWidth));
}

} // namespace quorvane
