/*
 * Serves the wallet list as a fixed head row followed by body rows: one per transaction, or a
 * single "No transactions" row. data answers by row kind, with transaction rows offset by one into
 * the held list. setTransactions leaves the head row in place. When the body keeps its count and
 * emptiness it reports changed data; otherwise it removes and reinserts only the body rows. A
 * highlight mark is kept beside the list and dropped on every change of the history.
 */
#include "screens/wallet/wallet_list_model.h"

#include "models/money.h"
#include "theme/date_formats.h"

namespace quorvane {

WalletListModel::WalletListModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

int WalletListModel::rowCount(const QModelIndex &parent) const
{
    // Only the root has rows; m_bodyRows is at least 1 outside a replacement, so there are always
    // at least two rows.
    return parent.isValid() ? 0 : 1 + m_bodyRows;
}

WalletListModel::Kind WalletListModel::kindOf(int row) const
{
    if (row == 0)
        return Kind::head;
    // Every row after 0 has the same kind, because an empty history has exactly one body row.
    return m_transactions.isEmpty() ? Kind::empty : Kind::transaction;
}

bool WalletListModel::isRow(const QModelIndex &index) const
{
    // Rejects indexes of other models, child indexes, other columns and rows out of range, so data
    // and flags never read past the held list.
    return index.isValid() && index.model() == this && !index.parent().isValid() && index.column() == 0
        && index.row() >= 0 && index.row() < rowCount();
}

Qt::ItemFlags WalletListModel::flags(const QModelIndex &index) const
{
    if (!isRow(index))
        return Qt::NoItemFlags;
    // Transactions can take the keyboard focus (to be read out); nothing is selectable.
    return kindOf(index.row()) == Kind::transaction ? Qt::ItemIsEnabled : Qt::NoItemFlags;
}

QString WalletListModel::amountText(const Transaction &transaction)
{
    // The magnitude: the sign is told by the "+" of money in.
    const qint64 cents = transaction.amountCents();
    const QString text = money::formatCents(cents);
    // For a negative amount the formatted text loses its first character, so money out shows no
    // minus sign.
    const QString magnitude = QStringLiteral("$") + (cents < 0 ? text.mid(1) : text);
    return transaction.type() == TransactionType::topup ? QStringLiteral("+") + magnitude : magnitude;
}

QString WalletListModel::balanceText(const Transaction &transaction)
{
    return QStringLiteral("$") + money::formatCents(transaction.balanceAfterCents());
}

QVariant WalletListModel::data(const QModelIndex &index, int role) const
{
    if (!isRow(index))
        return {};
    const Kind kind = kindOf(index.row());
    if (role == KindRole)
        return int(kind);
    // The head row's widget is read apart from the list; the row says what it holds.
    if (kind == Kind::head)
        return role == Qt::AccessibleTextRole ? QVariant(QStringLiteral("Balance and top-up")) : QVariant();
    if (kind == Kind::empty) {
        if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
            return QStringLiteral("No transactions");
        return {};
    }
    if (role == HighlightRole)
        return index.row() == m_highlighted;
    // Body row n holds transaction n-1: row 1 is the first transaction held.
    const Transaction &row = m_transactions.at(index.row() - 1);
    switch (role) {
    case Qt::DisplayRole:
        return row.description();
    case Qt::AccessibleTextRole:
        return QString(row.description() + QStringLiteral(", ") + amountText(row) + QStringLiteral(", ")
                       + formatDateTime(row.date()) + QStringLiteral(", balance ") + balanceText(row));
    case AmountTextRole:
        return amountText(row);
    case BalanceTextRole:
        return balanceText(row);
    case DateTextRole:
        return formatDateTime(row.date());
    default:
        return {};
    }
}

int WalletListModel::rowOf(const Transaction &transaction) const
{
    for (int i = 0; i < int(m_transactions.size()); ++i) {
        const Transaction &row = m_transactions.at(i);
        // The first match wins, so two equal entries always resolve to the earlier row.
        if (row.description() == transaction.description() && row.amountCents() == transaction.amountCents()
            && row.type() == transaction.type() && row.date() == transaction.date())
            return i + 1;
    }
    return -1;
}

void WalletListModel::setHighlightedRow(int row)
{
    const int before = m_highlighted;
    // Only transaction rows can be marked; row 0, the empty row or a row out of range sets the
    // mark to -1.
    m_highlighted = row > 0 && row < rowCount() && kindOf(row) == Kind::transaction ? row : -1;
    if (before == m_highlighted)
        return;
    // Both the old and the new row are reported, so the view repaints the mark off one and onto
    // the other.
    if (before > 0)
        Q_EMIT dataChanged(index(before), index(before), {HighlightRole});
    if (m_highlighted > 0)
        Q_EMIT dataChanged(index(m_highlighted), index(m_highlighted), {HighlightRole});
}

void WalletListModel::setTransactions(const QList<Transaction> &transactions)
{
    if (transactions == m_transactions)
        return;
    // The marked row may now hold another transaction.
    m_highlighted = -1;
    const int newBody = bodyRowsFor(transactions);
    // Same count and same emptiness keep every row's kind, so one dataChanged over rows 1 to
    // newBody is enough; for example, three transactions replaced by three others.
    if (newBody == m_bodyRows && m_transactions.isEmpty() == transactions.isEmpty()) {
        m_transactions = transactions;
        Q_EMIT dataChanged(index(1), index(newBody));
        return;
    }
    // The rows after the head are replaced; the head row stays.
    beginRemoveRows(QModelIndex(), 1, m_bodyRows);
    m_bodyRows = 0;
    m_transactions.clear();
    endRemoveRows();
    beginInsertRows(QModelIndex(), 1, newBody);
    m_transactions = transactions;
    m_bodyRows = newBody;
    endInsertRows();
}

} // namespace quorvane
