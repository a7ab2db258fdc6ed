#pragma once

#include "models/transaction.h"

#include <QAbstractListModel>
#include <QList>

namespace quorvane {

// The rows of the wallet page: row 0 stands for the page's head (balances,
// top-up, auto top-up, cards, the history title; a widget the view shows in
// it), then one row per transaction in the order held, or one "No
// transactions" row when there are none.
//
// The head row is never removed or reset, so the widget in it (and what the
// user typed there) survives every change of the history.
class WalletListModel final : public QAbstractListModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WalletListModel)

public:
    enum class Kind { head, empty, transaction };
    enum Role { KindRole = Qt::UserRole + 1, AmountTextRole, BalanceTextRole, DateTextRole, HighlightRole };

    explicit WalletListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    void setTransactions(const QList<Transaction> &transactions);
    const QList<Transaction> &transactions() const { return m_transactions; }
    Kind kindOf(int row) const;

    // The row of the first transaction with this description, amount, type
    // and date (the balance after is not compared), or -1.
    int rowOf(const Transaction &transaction) const;
    // Marks one transaction's row (-1: none) until the history changes.
    void setHighlightedRow(int row);
    int highlightedRow() const { return m_highlighted; }

    // "+$40.00" for money in, "$12.50" for money out (never a minus sign).
    static QString amountText(const Transaction &transaction);
    // "$" and the balance after, two decimals.
    static QString balanceText(const Transaction &transaction);

private:
    bool isRow(const QModelIndex &index) const;
    static int bodyRowsFor(const QList<Transaction> &transactions)
    {
        return transactions.isEmpty() ? 1 : int(transactions.size());
    }

    QList<Transaction> m_transactions;
    // The rows after the head as the views know them (zero only between a
    // removal and the insertion that follows it).
    int m_bodyRows = 1;
    int m_highlighted = -1;
};

} // namespace quorvane
