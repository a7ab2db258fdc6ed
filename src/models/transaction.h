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
    Transaction(QString description, double amount, TransactionType type, double balanceAfter, QDateTime date);

    // Throws ReadError when a text field holds a non-text value.
    static Transaction fromJson(const nlohmann::json &object);

    QString description() const { return m_description; }
    // Dollars, signed as the backend sends it.
    double amount() const { return m_amount; }
    TransactionType type() const { return m_type; }
    // The main balance after the transaction, dollars.
    double balanceAfter() const { return m_balanceAfter; }
    QDateTime date() const { return m_date; }

    bool operator==(const Transaction &other) const = default;

private:
    QString m_description;
    double m_amount = 0;
    TransactionType m_type = TransactionType::purchase;
    double m_balanceAfter = 0;
    QDateTime m_date;
};

} // namespace quorvane
