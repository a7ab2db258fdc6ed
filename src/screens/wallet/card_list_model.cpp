/*
 * Presents saved payment cards to Qt views as flat rows. setCards swaps the list under a model
 * reset, data formats each card through the static helpers, and flags decides per row whether it
 * is enabled and selectable.
 */
#include "screens/wallet/card_list_model.h"

#include <QColor>

namespace quorvane {

CardListModel::CardListModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

QString CardListModel::describe(const PaymentCard &card)
{
    // An empty brand reads as "Card", so the description still starts with a noun: "Card ••••
    // 4242, Exp 03/27, Set as default".
    const QString brand = card.brand().isEmpty() ? QStringLiteral("Card") : card.brand();
    return brand + u' ' + numberText(card) + QStringLiteral(", ") + expiryText(card)
        + (card.isDefault() ? QStringLiteral(", Default") : QStringLiteral(", Set as default"));
}

int CardListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_cards.size());
}

QVariant CardListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const PaymentCard &card = m_cards.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    // The display text and the number role share the masked number.
    case NumberTextRole:
        return numberText(card);
    case Qt::AccessibleTextRole:
        return describe(card);
    case IdRole:
        return card.id();
    case ExpiryTextRole:
        return expiryText(card);
    case BrandRole:
        return card.brand();
    case BrandColorRole:
        // fromRgba reads brandColor as a QRgb value, alpha included.
        return QColor::fromRgba(card.brandColor());
    case IsDefaultRole:
        return card.isDefault();
    default:
        return {};
    }
}

Qt::ItemFlags CardListModel::flags(const QModelIndex &index) const
{
    // Views ask about the root too.
    if (!index.isValid() || !checkIndex(index, CheckIndexOption::ParentIsInvalid))
        return Qt::NoItemFlags;
    // A card with an empty id keeps only the no-children flag.
    if (m_cards.at(index.row()).id().isEmpty())
        return Qt::ItemNeverHasChildren;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

void CardListModel::setCards(const QList<PaymentCard> &cards)
{
    // Always resets, even when the list is unchanged, so views lose their selection each time.
    beginResetModel();
    m_cards = cards;
    endResetModel();
}

} // namespace quorvane
