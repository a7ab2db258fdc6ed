#include "models/transaction.h"

#include "models/json_readers.h"

namespace quorvane {

using namespace readers;

Transaction::Transaction(QString description, qint64 amountCents, TransactionType type, qint64 balanceAfterCents,
                         QDateTime date, bool isRefund)
    : m_description(std::move(description))
    , m_amountCents(amountCents)
    , m_type(type)
    , m_balanceAfterCents(balanceAfterCents)
    , m_date(std::move(date))
    , m_refund(isRefund)
{
}

Transaction Transaction::fromJson(const nlohmann::json &object)
{
    const qint64 amount = toCents(lookup(object, "amount")).value_or(0);
    const nlohmann::json *typeValue = lookup(object, "type");
    const QString typeKey = typeValue ? textForm(*typeValue).toLower() : QString();
    // Money in is recognised by its type or, whatever the type says, by a
    // positive amount.
    const bool isTopup = typeKey == QLatin1String("topup") || typeKey == QLatin1String("top_up")
        || typeKey == QLatin1String("credit") || amount > 0;
    return Transaction(text(object, {"description", "note", "memo"}),
                       amount,
                       isTopup ? TransactionType::topup : TransactionType::purchase,
                       toCents(lookup(object, {"balance_after", "running_balance"})).value_or(0),
                       parseDateLocal(lookup(object, {"created_at", "date", "timestamp"})),
                       typeKey == QLatin1String("refund") && amount > 0);
}

} // namespace quorvane
