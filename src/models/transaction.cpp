#include "models/transaction.h"

#include "models/json_readers.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <string_view>

namespace quorvane {

using namespace readers;

namespace {

// "topup", "top_up" or "credit" in any case. The type of every transaction
// of a long history is checked, so text is compared where it lies, without a
// converted copy.
bool isTopupType(const nlohmann::json *type)
{
    if (!type)
        return false;
    if (!type->is_string()) {
        const QString key = textForm(*type).toLower();
        return key == QLatin1String("topup") || key == QLatin1String("top_up") || key == QLatin1String("credit");
    }
    const std::string &text = type->get_ref<const std::string &>();
    const auto is = [&text](std::string_view key) {
        return text.size() == key.size() && std::equal(text.begin(), text.end(), key.begin(), [](char a, char b) {
                   return (a >= 'A' && a <= 'Z' ? char(a - 'A' + 'a') : a) == b;
               });
    };
    return is("topup") || is("top_up") || is("credit");
}

} // namespace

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
    // Money in is recognised by its type or, whatever the type says, by a
    // positive amount.
    const bool isTopup = amount > 0 || isTopupType(lookup(object, "type"));
    return Transaction(text(object, {"description", "note", "memo"}),
                       amount,
                       isTopup ? TransactionType::topup : TransactionType::purchase,
                       toCents(lookup(object, {"balance_after", "running_balance"})).value_or(0),
                       parseDateLocal(lookup(object, {"created_at", "date", "timestamp"})),
                       typeKey == QLatin1String("refund") && amount > 0);
}

} // namespace quorvane
