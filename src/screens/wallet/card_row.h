#pragma once

#include "models/payment_card.h"

#include <QWidget>

class QLabel;

namespace quorvane {

// One saved card: the brand tile, "•••• 4242" over "Exp 03/27", and at the
// right the accent "Default" tag (the row then has an accent outline) or the
// grey "Set as default". A left click released on the row emits clicked.
class CardRow final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CardRow)

public:
    explicit CardRow(const PaymentCard &card, QWidget *parent = nullptr);

    const PaymentCard &card() const { return m_card; }

    static QString numberText(const PaymentCard &card) { return QStringLiteral("•••• ") + card.last4(); }
    static QString expiryText(const PaymentCard &card)
    {
        return QStringLiteral("Exp ") + card.expMonth() + u'/' + card.expYear();
    }
    // What screen readers read for the row.
    static QString describe(const PaymentCard &card);

    QSize sizeHint() const override;

Q_SIGNALS:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    PaymentCard m_card;
    bool m_pressed = false;
};

} // namespace quorvane
