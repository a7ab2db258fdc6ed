#pragma once

#include "components/accessible_source.h"
#include "models/transaction.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <optional>

class QAbstractScrollArea;

namespace quorvane {

class RemoteStateView;
class ThemedListView;
class TransactionTile;
class WalletHead;
class WalletListModel;
struct TopUpOutcome;

// Tab 3 of the home screen: the wallet's balances and how long the balance
// lasts, a card top-up through the platform's checkout page in the browser,
// the auto top-up status, the saved cards, the balance chart and the
// transaction history (a virtualised list) with its CSV export (also Ctrl+E),
// with placeholders while loading, an error panel with "Retry" and
// pull-to-refresh.
class WalletTab final : public QWidget, public AccessibleSource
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

    // Screen readers reach the head (balances, top-up, cards) here, ahead of
    // the list, whose first row it fills.
    QAccessible::Role accessibleRole() const override { return QAccessible::Pane; }
    QString accessibleFallbackName() const override { return QStringLiteral("Wallet"); }
    QList<QWidget *> accessibleLeadingChildren() const override;
    // Asks where to save the history and writes it there as CSV, then says
    // where it went (what "Export CSV…" and Ctrl+E run).
    void exportCsv();

    // Scrolls the history to this transaction's row, marks it and gives it
    // the keyboard; while the wallet is still loading, once it has loaded.
    // A transaction no longer in the history leaves the page as it is.
    void showTransaction(const Transaction &transaction);
    // Selects this preset amount and puts the keyboard on "Top Up", which
    // the user presses to pay; while the wallet is still loading, once it has
    // loaded.
    void chooseAmount(int dollars);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void redraw();
    // A clicked desktop notification (a failed payment, a low balance) asked
    // for the top-up amount: focused once the wallet's page is there.
    void serveLanding();
    QAbstractScrollArea *buildList();
    // Carries out what showTransaction and chooseAmount asked for, once the page is there.
    void applyRequests();

    static QCoro::Task<void> handleTopUp(QPointer<WalletTab> self, qint64 cents);
    // The checkout page opened in the browser, or, when it could not be, its
    // address offered to copy; then "Refresh Balance".
    static QCoro::Task<void> completePayment(QPointer<WalletTab> self, QString address);
    static QCoro::Task<void> runExport(QPointer<WalletTab> self);
    // Focuses the amount field when a low-balance notification asked for it.

    RemoteStateView *m_view;
    QPointer<ThemedListView> m_list;
    QPointer<WalletListModel> m_model;
    QPointer<TransactionTile> m_tile;
    QPointer<WalletHead> m_head;
    QMetaObject::Connection m_revealOnFocus;
    bool m_redrawing = false;
    bool m_redrawAgain = false;
    bool m_exporting = false;
    std::optional<Transaction> m_transactionToShow;
    std::optional<int> m_amountToChoose;
};

} // namespace quorvane
