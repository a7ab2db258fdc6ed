/*
 * Reads loosely typed backend JSON into Qt values without relying on the kind of any field. lookup
 * picks the first present, non-null key; the number, flag and money readers switch on the JSON
 * kind and fall back to 0, false or nothing, while the text readers go through optionalUtf8, the
 * one place that throws. Date text goes through parseIso, a hand-written ISO-8601 scanner, then
 * toLocal; integer dates go through fromEpochSeconds; every unreadable date becomes the current
 * time. parseDateUtc edits the text first (space to "T", "Z" appended when no zone) so that
 * zoneless text is read as UTC.
 */
#include "models/json_readers.h"

#include "models/money.h"
#include "models/read_error.h"

#include <QTimeZone>

#include <charconv>
#include <cmath>
#include <limits>

namespace quorvane::readers {

namespace {

// Seconds of 9999-12-31T23:59:59Z: beyond this an epoch count is no date a
// backend could mean, and QDateTime would refuse it anyway.
constexpr qint64 maxEpochSeconds = 253402300799LL;

// Saturates instead of converting out of range; NaN becomes 0, and the cast cuts a fraction toward
// zero, so 3.9 gives 3 and -3.9 gives -3.
qint64 clampToInt64(double value)
{
    if (std::isnan(value))
        return 0;
    // 2^63 is exactly representable; anything at or beyond it saturates
    // instead of being converted with undefined behaviour.
    constexpr double limit = 9223372036854775808.0;
    if (value >= limit)
        return std::numeric_limits<qint64>::max();
    if (value < -limit)
        return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(value);
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Reads exactly `count` digits at `pos`.
bool readDigits(std::string_view s, size_t &pos, int count, int &out)
{
    // On failure neither pos nor out is touched; on success pos moves past the digits, so "2024"
    // at 0 gives 2024 and pos 4.
    if (pos + static_cast<size_t>(count) > s.size())
        return false;
    int value = 0;
    for (int i = 0; i < count; ++i) {
        const char c = s[pos + static_cast<size_t>(i)];
        if (!isDigit(c))
            return false;
        value = value * 10 + (c - '0');
    }
    pos += static_cast<size_t>(count);
    out = value;
    return true;
}

// One scanned timestamp: the wall-clock date and time, whether a zone was written, and its offset
// east of UTC in seconds (0 for Z or no zone).
struct ParsedDate
{
    QDate date;
    QTime time;
    bool hasZone = false;
    int offsetSeconds = 0;
};

// ISO-8601 as the backend writes it: YYYY-MM-DD, optionally followed by "T" or
// a space and hh[:mm[:ss[.fraction]]], optionally followed by "Z" or an offset
// ±hh[[:]mm] (a space before the zone is tolerated).
std::optional<ParsedDate> parseIso(std::string_view s)
{
    size_t pos = 0;
    int year = 0, month = 0, day = 0;
    if (!readDigits(s, pos, 4, year) || pos >= s.size() || s[pos++] != '-' || !readDigits(s, pos, 2, month)
        || pos >= s.size() || s[pos++] != '-' || !readDigits(s, pos, 2, day))
        return std::nullopt;
    ParsedDate result;
    // QDate checks the calendar, so 2023-02-30 is refused here rather than rolled over.
    result.date = QDate(year, month, day);
    if (!result.date.isValid())
        return std::nullopt;
    // A date alone means midnight.
    result.time = QTime(0, 0);
    if (pos == s.size())
        return result;
    if (s[pos] != 'T' && s[pos] != 't' && s[pos] != ' ')
        return std::nullopt;
    ++pos;
    int hour = 0, minute = 0, second = 0, msec = 0;
    if (!readDigits(s, pos, 2, hour))
        return std::nullopt;
    auto skipColon = [&] {
        if (pos < s.size() && s[pos] == ':')
            ++pos;
    };
    // Minutes and seconds are each optional, and so are their colons: "T10" is 10:00, while
    // "T1030" and "T10:30" are both 10:30.
    if (pos < s.size() && (s[pos] == ':' || isDigit(s[pos]))) {
        skipColon();
        if (!readDigits(s, pos, 2, minute))
            return std::nullopt;
        if (pos < s.size() && (s[pos] == ':' || isDigit(s[pos]))) {
            skipColon();
            if (!readDigits(s, pos, 2, second))
                return std::nullopt;
            if (pos < s.size() && (s[pos] == '.' || s[pos] == ',')) {
                ++pos;
                const size_t start = pos;
                // Only the first three fraction digits count, as milliseconds, and the rest are
                // skipped: ".1234" gives 100 + 20 + 3 = 123 ms.
                int scale = 100;
                while (pos < s.size() && isDigit(s[pos])) {
                    if (scale > 0) {
                        msec += (s[pos] - '0') * scale;
                        scale /= 10;
                    }
                    ++pos;
                }
                if (pos == start)
                    return std::nullopt;
            }
        }
    }
    // QTime refuses out-of-range parts such as hour 24 or minute 60.
    result.time = QTime(hour, minute, second, msec);
    if (!result.time.isValid())
        return std::nullopt;
    if (pos < s.size() && s[pos] == ' ')
        ++pos;
    if (pos == s.size())
        return result;
    if (s[pos] == 'Z' || s[pos] == 'z') {
        ++pos;
        result.hasZone = true;
    } else if (s[pos] == '+' || s[pos] == '-') {
        const int sign = s[pos] == '-' ? -1 : 1;
        ++pos;
        int oh = 0, om = 0;
        if (!readDigits(s, pos, 2, oh))
            return std::nullopt;
        // The offset's minutes are optional: "+05" ends here with 0 minutes, while "+0530" and
        // "+05:30" both give 19800 seconds.
        if (pos < s.size()) {
            skipColon();
            if (!readDigits(s, pos, 2, om))
                return std::nullopt;
        }
        if (oh > 23 || om > 59)
            return std::nullopt;
        result.hasZone = true;
        result.offsetSeconds = sign * (oh * 3600 + om * 60);
    }
    // Anything left over, an unknown zone letter included, refuses the whole text.
    if (pos != s.size())
        return std::nullopt;
    return result;
}

QDateTime toLocal(const ParsedDate &parsed, bool zonelessIsUtc)
{
    if (parsed.hasZone || zonelessIsUtc) {
        QDateTime utc(parsed.date, parsed.time, QTimeZone::utc());
        // The offset is subtracted to reach UTC: 10:00+02:00 is 08:00 UTC, then shown in local
        // time.
        return utc.addSecs(-parsed.offsetSeconds).toLocalTime();
    }
    QDateTime local(parsed.date, parsed.time, Qt::LocalTime);
    // A wall-clock time skipped by a daylight-saving change is not a time.
    return local.isValid() ? local : QDateTime::currentDateTime();
}

QDateTime fromEpochSeconds(const Json &value)
{
    qint64 seconds = 0;
    if (value.is_number_unsigned()) {
        const auto u = value.get<std::uint64_t>();
        // The check comes before the cast, so a value past the signed range never reaches it.
        if (u > static_cast<std::uint64_t>(maxEpochSeconds))
            return QDateTime::currentDateTime();
        seconds = static_cast<qint64>(u);
    } else {
        seconds = value.get<std::int64_t>();
    }
    // Anything beyond year 9999 in either direction gives the current time, like other unreadable
    // dates.
    if (seconds > maxEpochSeconds || seconds < -maxEpochSeconds)
        return QDateTime::currentDateTime();
    return QDateTime::fromSecsSinceEpoch(seconds, QTimeZone::utc()).toLocalTime();
}

bool hasZoneDesignator(std::string_view s)
{
    // A Z anywhere counts as a zone.
    if (s.find('Z') != std::string_view::npos)
        return true;
    // ±hh:mm or ±hhmm at the very end.
    const size_t n = s.size();
    auto digitAt = [&](size_t fromEnd) { return n >= fromEnd && isDigit(s[n - fromEnd]); };
    auto signAt = [&](size_t fromEnd) { return n >= fromEnd && (s[n - fromEnd] == '+' || s[n - fromEnd] == '-'); };
    if (!digitAt(1) || !digitAt(2))
        return false;
    // With a colon the sign sits six from the end (+05:30), without one five from the end (+0530);
    // a bare time such as 10:00:00 has ':' there and is not zoned.
    if (n >= 3 && s[n - 3] == ':')
        return digitAt(4) && digitAt(5) && signAt(6);
    return digitAt(3) && digitAt(4) && signAt(5);
}

} // namespace

const Json *lookup(const Json &object, std::string_view key)
{
    if (!object.is_object())
        return nullptr;
    const auto it = object.find(key);
    // JSON null counts as absent, like a missing key.
    if (it == object.end() || it->is_null())
        return nullptr;
    return &*it;
}

const Json *lookup(const Json &object, Keys keys)
{
    if (!object.is_object())
        return nullptr;
    // Keys are tried in order and a null one is passed over: {"name":null,"display_name":"Ann"}
    // with name listed first gives "Ann".
    for (const std::string_view key : keys) {
        const auto it = object.find(key);
        if (it != object.end() && !it->is_null())
            return &*it;
    }
    return nullptr;
}

qint64 toInt(const Json *value)
{
    if (!value)
        return 0;
    switch (value->type()) {
    case Json::value_t::number_integer:
        return value->get<std::int64_t>();
    case Json::value_t::number_unsigned: {
        // Above the signed 64-bit range the value saturates at its maximum.
        const auto u = value->get<std::uint64_t>();
        return u > static_cast<std::uint64_t>(std::numeric_limits<qint64>::max())
            ? std::numeric_limits<qint64>::max()
            : static_cast<qint64>(u);
    }
    case Json::value_t::number_float:
        return clampToInt64(value->get<double>());
    case Json::value_t::string: {
        bool ok = false;
        // Only whole decimal text is read, with surrounding spaces allowed: " 42 " gives 42, while
        // "3.0" or "12abc" gives 0.
        const qint64 parsed = fromUtf8(value->get_ref<const std::string &>()).trimmed().toLongLong(&ok, 10);
        return ok ? parsed : 0;
    }
    default:
        return 0;
    }
}

double toDouble(const Json *value)
{
    if (!value)
        return 0;
    switch (value->type()) {
    case Json::value_t::number_integer:
        return static_cast<double>(value->get<std::int64_t>());
    case Json::value_t::number_unsigned:
        return static_cast<double>(value->get<std::uint64_t>());
    case Json::value_t::number_float:
        return value->get<double>();
    case Json::value_t::string: {
        bool ok = false;
        const double parsed = fromUtf8(value->get_ref<const std::string &>()).trimmed().toDouble(&ok);
        // A parsed value that is not finite becomes 0, so only real figures reach callers.
        return ok && std::isfinite(parsed) ? parsed : 0;
    }
    default:
        return 0;
    }
}

std::optional<qint64> toCents(const Json *value)
{
    if (!value)
        return std::nullopt;
    switch (value->type()) {
    case Json::value_t::number_integer:
        return money::centsOfWhole(qint64(value->get<std::int64_t>()));
    case Json::value_t::number_unsigned: {
        const auto u = value->get<std::uint64_t>();
        // Unlike toInt, an unsigned value too large for qint64 gives nothing instead of
        // saturating.
        if (u > static_cast<std::uint64_t>(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return money::centsOfWhole(static_cast<qint64>(u));
    }
    case Json::value_t::number_float:
        return money::centsOf(value->get<double>());
    case Json::value_t::string: {
        bool ok = false;
        const double parsed = fromUtf8(value->get_ref<const std::string &>()).trimmed().toDouble(&ok);
        return ok ? money::centsOf(parsed) : std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

bool parseBool(const Json *value)
{
    if (!value)
        return false;
    switch (value->type()) {
    case Json::value_t::boolean:
        return value->get<bool>();
    case Json::value_t::number_integer:
        // Only exactly 1 is true; 2 or -1 are false.
        return value->get<std::int64_t>() == 1;
    case Json::value_t::number_unsigned:
        return value->get<std::uint64_t>() == 1;
    case Json::value_t::string: {
        const QString t = fromUtf8(value->get_ref<const std::string &>());
        // The text is compared untrimmed: "TRUE" is true but " true" is false.
        return t == QLatin1String("1") || t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    }
    default:
        return false;
    }
}

bool parseStoreBool(const Json *value)
{
    // Only "yes" is added here; every other value, "no" included, goes through parseBool.
    if (value && value->is_string()
        && fromUtf8(value->get_ref<const std::string &>()).compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0)
        return true;
    return parseBool(value);
}

bool isLiteralTrue(const Json *value)
{
    return value && value->is_boolean() && value->get<bool>();
}

QDateTime parseDateLocal(const Json *value)
{
    if (value && value->is_string()) {
        const auto parsed = parseIso(value->get_ref<const std::string &>());
        return parsed ? toLocal(*parsed, false) : QDateTime::currentDateTime();
    }
    // nlohmann's is_number_integer also holds for unsigned values, so both go to fromEpochSeconds;
    // reals give the current time.
    if (value && (value->is_number_integer()))
        return fromEpochSeconds(*value);
    return QDateTime::currentDateTime();
}

QDateTime parseDateUtc(const Json *value)
{
    if (value && value->is_string()) {
        // A copy, since the text may be edited before scanning.
        std::string text = value->get_ref<const std::string &>();
        // The zone is judged on the text as received, before a Z could be appended.
        const bool zoned = hasZoneDesignator(text);
        // Only the first space becomes "T", and only when there is no "T": "2024-01-05 10:00:00"
        // becomes "2024-01-05T10:00:00Z" after the next step.
        if (text.find('T') == std::string::npos) {
            const size_t space = text.find(' ');
            if (space != std::string::npos)
                text[space] = 'T';
        }
        if (!zoned)
            text.push_back('Z');
        const auto parsed = parseIso(text);
        return parsed ? toLocal(*parsed, true) : QDateTime::currentDateTime();
    }
    if (value && value->is_number_integer())
        return fromEpochSeconds(*value);
    return QDateTime::currentDateTime();
}

QString shortestDecimal(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    char buffer[64];
    // to_chars without a format gives the shortest text that reads back to the same double; 64
    // bytes is well above its longest output.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string_view digits(buffer, static_cast<size_t>(result.ptr - buffer));
    QString out = QString::fromLatin1(digits.data(), static_cast<qsizetype>(digits.size()));
    // An exponent counts as a fraction already: 1e21 prints "1e+21" and gets no ".0".
    if (!out.contains(QLatin1Char('.')) && !out.contains(QLatin1Char('e')))
        out += QLatin1String(".0");
    return out;
}

QString textForm(const Json &value)
{
    switch (value.type()) {
    case Json::value_t::string:
        return fromUtf8(value.get_ref<const std::string &>());
    case Json::value_t::number_integer:
        return QString::number(value.get<std::int64_t>());
    case Json::value_t::number_unsigned:
        return QString::number(value.get<std::uint64_t>());
    case Json::value_t::number_float:
        return shortestDecimal(value.get<double>());
    case Json::value_t::boolean:
        return value.get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
    case Json::value_t::null:
        return QStringLiteral("null");
    default:
        // Strings inside were valid UTF-8 when parsed; replace keeps dump from throwing regardless.
        return fromUtf8(value.dump(-1, ' ', false, Json::error_handler_t::replace));
    }
}

const std::string *optionalUtf8(const Json &object, Keys keys)
{
    const Json *value = lookup(object, keys);
    if (!value)
        return nullptr;
    if (!value->is_string()) {
        // The message names the first key of the list even when a later key held the value.
        const std::string_view first = *keys.begin();
        throw ReadError(QStringLiteral("Unexpected response from server: \"%1\" is not text")
                            .arg(QString::fromUtf8(first.data(), static_cast<qsizetype>(first.size()))));
    }
    // The pointer refers into the JSON object, so it is only valid while that object lives and is
    // left unchanged.
    return &value->get_ref<const std::string &>();
}

std::optional<QString> optionalText(const Json &object, Keys keys)
{
    if (const std::string *value = optionalUtf8(object, keys))
        return fromUtf8(*value);
    return std::nullopt;
}

QString text(const Json &object, Keys keys, const QString &fallback)
{
    auto value = optionalText(object, keys);
    // A non-text value still throws; only an absent one takes the fallback.
    return value ? *value : fallback;
}

std::optional<QString> plainText(const Json &object, std::string_view key)
{
    const Json *value = lookup(object, key);
    if (!value || !value->is_string())
        return std::nullopt;
    return fromUtf8(value->get_ref<const std::string &>());
}

QString fromUtf8(const std::string &text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString capitalizeWords(const QString &spaced)
{
    // split keeps empty pieces, so runs of spaces survive the join: "a  b" gives "A  B".
    QStringList pieces = spaced.split(QLatin1Char(' '));
    for (QString &piece : pieces) {
        if (!piece.isEmpty())
            piece[0] = piece.at(0).toUpper();
    }
    return pieces.join(QLatin1Char(' '));
}

} // namespace quorvane::readers
