#pragma once

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

class QAbstractScrollArea;

namespace quorvane {

class RemoteStateView;
class ThemedListView;
class TransactionTile;
class WalletHead;
class WalletListModel;
struct TopUpOutcome;

// Tab 3 of the home screen: the wallet's balances, a card top-up through the
// platform's checkout page in the browser, the auto top-up status, the saved
// cards and the transaction history (a virtualised list), with placeholders
// while loading, an error panel with "Retry" and pull-to-refresh.
class WalletTab final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WalletTab)

public:
    explicit WalletTab(QWidget *parent = nullptr);
    ~WalletTab() override;

    // While the wallet's list is shown, else nullptr.
    WalletHead *head() const;
    ThemedListView *list() const;

    // Scrolls the list so that a widget of the head is in sight.
    void reveal(QWidget *widget);

    // Starts a top-up of this amount (what "Top Up" runs).
    void topUp(qint64 cents);

private:
    void redraw();
    // A clicked desktop notification (a failed payment, a low balance) asked
    // for the top-up amount: focused once the wallet's page is there.
    void serveLanding();
    QAbstractScrollArea *buildList();

    static QCoro::Task<void> handleTopUp(QPointer<WalletTab> self, qint64 cents);
    // The checkout page opened in the browser, or, when it could not be, its
    // address offered to copy; then "Refresh Balance".
    static QCoro::Task<void> completePayment(QPointer<WalletTab> self, QString address);

    RemoteStateView *m_view;
    QPointer<ThemedListView> m_list;
    QPointer<WalletListModel> m_model;
    QPointer<TransactionTile> m_tile;
    QPointer<WalletHead> m_head;
    QMetaObject::Connection m_revealOnFocus;
    bool m_redrawing = false;
    bool m_redrawAgain = false;
};

} // namespace quorvane
