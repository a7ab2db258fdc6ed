#pragma once

#include <QDateTime>
#include <QString>

#include <nlohmann/json.hpp>

#include <initializer_list>
#include <optional>
#include <string_view>

// The lenient value readers every backend record is read with. The backend is
// loosely typed (numbers arrive as text, flags as 0/1), so each reader accepts
// the kinds it can make sense of and falls back to a neutral value otherwise;
// only a text field holding a non-text value refuses, failing the whole read.
namespace quorvane::readers {

using Json = nlohmann::json;
using Keys = std::initializer_list<std::string_view>;

// The first of the keys that exists in the object and is not JSON null, or
// nullptr. A value that is not an object has no keys.
const Json *lookup(const Json &object, Keys keys);
const Json *lookup(const Json &object, std::string_view key);

// Integers and reals are kept apart: the real 3.9 is cut to 3 by toInt, the
// text "3.0" gives 0, the real 1.0 is not true for parseBool.
qint64 toInt(const Json *value);
double toDouble(const Json *value);
bool parseBool(const Json *value);
// Money, as whole cents: an integer or a real number of dollars, or text
// holding one (as toDouble reads it), rounded to the nearest cent. Absent, of
// another kind, unreadable text, NaN, infinite, or beyond a signed 64-bit
// count of cents: nothing, so the caller shows what it shows for a missing
// value.
std::optional<qint64> toCents(const Json *value);
// The store settings' flag reader: also accepts "yes" in any letter case.
bool parseStoreBool(const Json *value);
// True only for the JSON literal true.
bool isLiteralTrue(const Json *value);

// Zone-less ISO-8601 text is local time (clients, services, tickets, ticket
// messages, transactions). Integers are seconds since 1970-01-01 UTC; anything
// unreadable gives the current time. The result is in local time.
QDateTime parseDateLocal(const Json *value);
// Zone-less text counts as UTC (dashboard activity, notifications); text with
// a space instead of "T" is accepted. Otherwise as parseDateLocal.
QDateTime parseDateUtc(const Json *value);

// The text form of any JSON value, as it would be printed: text unchanged,
// integers in decimal, reals in shortest form with a fraction ("5.0"), flags
// "true"/"false", null "null", lists and objects as compact JSON.
QString textForm(const Json &value);
// Shortest decimal text of a real that always keeps a fractional part:
// 50 → "50.0", 12.5 → "12.5".
QString shortestDecimal(double value);

// The text-field rule: the first present key's value, which must be text;
// any other kind throws ReadError naming the field.
std::optional<QString> optionalText(const Json &object, Keys keys);
// The same rule, handing back the value's own UTF-8 (nullptr when absent).
const std::string *optionalUtf8(const Json &object, Keys keys);
QString text(const Json &object, Keys keys, const QString &fallback = {});
// The forgiving text rule of records read by plain lookups (the setup status,
// the account, products): the value when it is text, nothing when it is
// absent, null or of another kind. Never throws.
std::optional<QString> plainText(const Json &object, std::string_view key);

QString fromUtf8(const std::string &text);

// Upper-cases the first character of every space-separated piece, keeping
// the rest of each piece and empty pieces as they are: "my_DNS" with "_"
// replaced gives "My DNS".
QString capitalizeWords(const QString &spaced);

} // namespace quorvane::readers
