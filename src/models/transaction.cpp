#include "models/transaction.h"

#include "models/json_readers.h"

namespace quorvane {

using namespace readers;

Transaction::Transaction(QString description, double amount, TransactionType type, double balanceAfter,
                         QDateTime date)
    : m_description(std::move(description))
    , m_amount(amount)
    , m_type(type)
    , m_balanceAfter(balanceAfter)
    , m_date(std::move(date))
{
}

Transaction Transaction::fromJson(const nlohmann::json &object)
{
    const double amount = toDouble(lookup(object, "amount"));
    const nlohmann::json *typeValue = lookup(object, "type");
    const QString typeKey = typeValue ? textForm(*typeValue).toLower() : QString();
    // Money in is recognised by its type or, whatever the type says, by a
    // positive amount.
    const bool isTopup = typeKey == QLatin1String("topup") || typeKey == QLatin1String("top_up")
        || typeKey == QLatin1String("credit") || amount > 0;
    return Transaction(text(object, {"description", "note", "memo"}),
                       amount,
                       isTopup ? TransactionType::topup : TransactionType::purchase,
                       toDouble(lookup(object, {"balance_after", "running_balance"})),
                       parseDateLocal(lookup(object, {"created_at", "date", "timestamp"})));
}

} // namespace quorvane
