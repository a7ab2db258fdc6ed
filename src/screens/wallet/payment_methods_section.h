#pragma once

#include "models/payment_card.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QPointer>
#include <QWidget>

class QLabel;

namespace quorvane {

class CardListModel;
class CircularProgress;
class SwipeToDismiss;
class ThemedListView;

// The "Payment Methods" block of the wallet tab. It shows the wallet holder's
// saved cards (read again each time the section is created), lets the
// reseller pick another default card with a click (or Enter or Space on the
// current row) and removes a card with a right-to-left swipe (or Delete on the
// current row) after the "Delete Card" dialog. The cards are a list without
// its own scrolling, as tall as its rows: there are few, and the wallet page
// scrolls.
//
// While the cards load, a set-default or a delete runs, or the dialog is
// open, row clicks and swipes are ignored; a card without an `id` can be
// neither clicked nor swiped.
class PaymentMethodsSection final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PaymentMethodsSection)

public:
    explicit PaymentMethodsSection(QWidget *parent = nullptr);

    // Starts a reload (spinner until it completes).
    void loadCards();
    void setDefault(const PaymentCard &card);
    void deleteCard(const PaymentCard &card);

    bool isLoading() const;
    bool isChanging() const;
    const QList<PaymentCard> &cards() const;
    ThemedListView *listView() const { return m_list; }
    SwipeToDismiss *swipe() const { return m_swipe; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void redraw();
    void showRows();
    void swiped(int row);
    void chosen(int row);
    bool canChange(const PaymentCard &card) const;

    static QCoro::Task<void> setDefaultTask(QPointer<PaymentMethodsSection> self, QString id);
    static QCoro::Task<void> deleteTask(QPointer<PaymentMethodsSection> self, QString id, QString last4);

    // The "Delete Card" dialog is open.
    bool m_asking = false;
    CircularProgress *m_spinner;
    QLabel *m_empty;
    ThemedListView *m_list;
    CardListModel *m_model;
    SwipeToDismiss *m_swipe;
};

} // namespace quorvane
