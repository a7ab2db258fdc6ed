#pragma once

#include "models/payment_card.h"

#include <QAbstractListModel>
#include <QList>

namespace quorvane {

// The saved cards of the wallet, one row each, in the order the backend gave
// them. A card without an `id` cannot be acted on, so its row is neither
// enabled nor selectable: the list neither makes it current nor lets it be
// swiped.
class CardListModel final : public QAbstractListModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CardListModel)

public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        NumberTextRole,  // "•••• 4242"
        ExpiryTextRole,  // "Exp 03/27", "Exp --/--"
        BrandRole,       // as sent ("visa")
        BrandColorRole,  // QColor of the card network
        IsDefaultRole,
    };

    explicit CardListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    void setCards(const QList<PaymentCard> &cards);
    const QList<PaymentCard> &cards() const { return m_cards; }
    const PaymentCard &at(int row) const { return m_cards.at(row); }

    static QString numberText(const PaymentCard &card) { return QStringLiteral("•••• ") + card.last4(); }
    static QString expiryText(const PaymentCard &card)
    {
        return QStringLiteral("Exp ") + card.expMonth() + u'/' + card.expYear();
    }
    // What screen readers read for the row: "visa •••• 4242, Exp 03/27, Default".
    static QString describe(const PaymentCard &card);

private:
    QList<PaymentCard> m_cards;
};

} // namespace quorvane
