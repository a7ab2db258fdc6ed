#pragma once

#include <QDateTime>
#include <QString>

#include <nlohmann/json_fwd.hpp>

namespace quorvane {

// topup: money into the wallet; purchase: money out of it.
enum class TransactionType { topup, purchase };

// One entry of the wallet's history.
class Transaction final
{
public:
    Transaction() = default;
    Transaction(QString description, qint64 amountCents, TransactionType type, qint64 balanceAfterCents,
                QDateTime date, bool isRefund = false);

    // Throws ReadError when a text field holds a non-text value.
    static Transaction fromJson(const nlohmann::json &object);
    // The entry in the form fromJson reads back unchanged (the offline cache's).
    nlohmann::json toJson() const;

    QString description() const { return m_description; }
    // Cents, signed as the backend sends it; 0 when absent or not a figure
    // that fits a count of cents.
    qint64 amountCents() const { return m_amountCents; }
    TransactionType type() const { return m_type; }
    // The main balance after the transaction, cents (0 likewise).
    qint64 balanceAfterCents() const { return m_balanceAfterCents; }
    QDateTime date() const { return m_date; }
    // Money given back for a purchase (the backend's type "refund"): money in,
    // but not a top-up, so it lowers what the wallet is spending.
    bool isRefund() const { return m_refund; }

    bool operator==(const Transaction &other) const = default;

private:
    QString m_description;
    qint64 m_amountCents = 0;
    TransactionType m_type = TransactionType::purchase;
    qint64 m_balanceAfterCents = 0;
    QDateTime m_date;
    bool m_refund = false;
};

} // namespace quorvane
