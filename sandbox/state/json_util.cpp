/*
 * Small helpers shared by the state and request handlers: UTF-8 bridging between std::string and
 * QString, random tokens, base64url encoding, time texts in fixed shapes, case-insensitive text
 * tests, and strict parsers of form fields that return nothing instead of a default.
 */
#include "sandbox/state/json_util.h"

#include <QByteArray>
#include <QDateTime>
#include <QRandomGenerator>
#include <QTimeZone>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

namespace quorvane::sandbox::util {

QString q(const std::string &text)
{
    // Bytes are read as UTF-8, and the size is passed explicitly so embedded zero bytes are kept.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string s(const QString &text)
{
    return text.toStdString();
}

// Two lowercase hex digits per byte, so randomHex(12) is 24 characters; values come from the
// system generator rather than the global one.
std::string randomHex(int bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (int i = 0; i < bytes; ++i) {
        const quint32 value = QRandomGenerator::system()->bounded(256u);
        out += digits[value >> 4];
        out += digits[value & 15u];
    }
    return out;
}

// Each digit is uniform 0-9 and leading zeros are possible, which is why the result stays a
// string.
std::string randomDigits(int count)
{
    std::string out;
    for (int i = 0; i < count; ++i)
        out += static_cast<char>('0' + QRandomGenerator::system()->bounded(10));
    return out;
}

std::string base64Url(const std::string &bytes)
{
    const QByteArray raw(bytes.data(), static_cast<qsizetype>(bytes.size()));
    // URL-safe alphabet with the padding dropped. For example, "hi" becomes "aGk" rather than
    // "aGk=".
    return raw.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals).toStdString();
}

std::optional<std::string> fromBase64Url(const std::string &text)
{
    const QByteArray encoded(text.data(), static_cast<qsizetype>(text.size()));
    // Abort mode makes any character outside the alphabet yield nullopt instead of being skipped.
    const auto result = QByteArray::fromBase64Encoding(
        encoded, QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!result)
        return std::nullopt;
    return result.decoded.toStdString();
}

std::int64_t now()
{
    return QDateTime::currentSecsSinceEpoch();
}

namespace {

std::string format(std::int64_t secs, bool utc, const QString &pattern)
{
    // When utc is false, the machine's local time zone decides the fields.
    const QDateTime time = utc ? QDateTime::fromSecsSinceEpoch(secs, QTimeZone::utc())
                               : QDateTime::fromSecsSinceEpoch(secs);
    return time.toString(pattern).toStdString();
}

} // namespace

std::string utcNaive(std::int64_t secs)
{
    return format(secs, true, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

std::string localNaive(std::int64_t secs)
{
    return format(secs, false, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

std::string localDate(std::int64_t secs)
{
    return format(secs, false, QStringLiteral("yyyy-MM-dd"));
}

std::string isoUtc(std::int64_t secs)
{
    return format(secs, true, QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + "Z";
}

std::string isoOffset(std::int64_t secs)
{
    // The offset is fixed at +02:00 whatever the local zone, so 10:00 UTC reads as 12:00+02:00.
    return QDateTime::fromSecsSinceEpoch(secs).toOffsetFromUtc(2 * 3600).toString(Qt::ISODate).toStdString();
}

std::string money(double amount)
{
    char buffer[64];
    // Always two decimals: 12.5 gives "12.50" and 3 gives "3.00".
    std::snprintf(buffer, sizeof buffer, "%.2f", amount);
    return buffer;
}

std::string trim(const std::string &text)
{
    // For empty or all-whitespace text, first reaches the end and last reaches the beginning, so
    // the first < last test returns an empty string.
    const auto first = std::find_if_not(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c); });
    const auto last = std::find_if_not(text.rbegin(), text.rend(), [](unsigned char c) { return std::isspace(c); }).base();
    return first < last ? std::string(first, last) : std::string();
}

std::string lower(const std::string &text)
{
    std::string out = text;
    // Works byte by byte; going through unsigned char keeps bytes above 127 valid for tolower.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

bool contains(const std::string &haystack, const std::string &needle)
{
    // Both sides are lowered, so the test ignores ASCII case; an empty needle matches any
    // haystack.
    return lower(haystack).find(lower(needle)) != std::string::npos;
}

std::optional<double> parseNumber(const std::string &text)
{
    bool ok = false;
    // Surrounding whitespace is allowed, and infinities and NaN are refused even when they parse.
    const double value = q(trim(text)).toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<std::int64_t> parseInteger(const std::string &text)
{
    bool ok = false;
    // Decimal integers only: "12.0" and "1e3" give nullopt.
    const qlonglong value = q(trim(text)).toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return static_cast<std::int64_t>(value);
}

std::optional<bool> parseFlag(const std::string &text)
{
    const std::string value = lower(trim(text));
    // Case-insensitive after trimming, so " TRUE " is true, while "yes" or "" give nullopt.
    if (value == "1" || value == "true")
        return true;
    if (value == "0" || value == "false")
        return false;
    return std::nullopt;
}

} // namespace quorvane::sandbox::util
