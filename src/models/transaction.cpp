#include "models/transaction.h"

#include "models/json_readers.h"
#include "models/money.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <initializer_list>
#include <string_view>

namespace quorvane {

using namespace readers;

namespace {

// Whether the type is one of these keys, in any case. The type of every
// transaction of a long history is checked, so text is compared where it
// lies, without a converted copy.
bool typeIsOneOf(const nlohmann::json *type, std::initializer_list<std::string_view> keys)
{
    if (!type)
        return false;
    if (!type->is_string()) {
        const QString key = textForm(*type).toLower();
        return std::any_of(keys.begin(), keys.end(), [&key](std::string_view k) {
            return key == QLatin1String(k.data(), qsizetype(k.size()));
        });
    }
    const std::string &text = type->get_ref<const std::string &>();
    const auto is = [&text](std::string_view key) {
        return text.size() == key.size() && std::equal(text.begin(), text.end(), key.begin(), [](char a, char b) {
                   return (a >= 'A' && a <= 'Z' ? char(a - 'A' + 'a') : a) == b;
               });
    };
    return std::any_of(keys.begin(), keys.end(), is);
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
    const nlohmann::json *type = lookup(object, "type");
    const bool isTopup = amount > 0 || typeIsOneOf(type, {"topup", "top_up", "credit"});
    return Transaction(text(object, {"description", "note", "memo"}),
                       amount,
                       isTopup ? TransactionType::topup : TransactionType::purchase,
                       toCents(lookup(object, {"balance_after", "running_balance"})).value_or(0),
                       parseDateLocal(lookup(object, {"created_at", "date", "timestamp"})),
                       amount > 0 && typeIsOneOf(type, {"refund"}));
}

nlohmann::json Transaction::toJson() const
{
    // fromJson reads money in from a positive amount; the type tells a refund
    // apart and keeps a top-up of nothing a top-up.
    const char *type = m_refund ? "refund" : m_type == TransactionType::topup ? "topup" : "purchase";
    return nlohmann::json{{"description", m_description.toStdString()},
                          {"amount", money::formatCents(m_amountCents).toStdString()},
                          {"type", type},
                          {"balance_after", money::formatCents(m_balanceAfterCents).toStdString()},
                          {"created_at", m_date.toUTC().toString(Qt::ISODateWithMs).toStdString()}};
}

} // namespace quorvane
