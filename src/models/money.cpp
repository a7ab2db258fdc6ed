#include "models/money.h"

#include <cmath>

namespace quorvane::money {

namespace {
// Ten billion dollars: far above any wallet, far below where a double stops
// holding whole cents exactly.
constexpr qint64 kMaxCents = Q_INT64_C(1000000000000);
} // namespace

std::optional<qint64> toCents(double dollars)
{
    if (!std::isfinite(dollars))
        return std::nullopt;
    const double cents = std::round(dollars * 100.0);
    if (std::fabs(cents) > double(kMaxCents))
        return std::nullopt;
    return qint64(cents);
}

std::optional<qint64> parseTypedCents(const QString &text)
{
    qint64 whole = 0;
    qint64 fraction = 0;
    int fractionDigits = 0;
    int wholeDigits = 0;
    bool seenPoint = false;
    for (const QChar c : text) {
        if (c == u'.') {
            if (seenPoint)
                return std::nullopt;
            seenPoint = true;
            continue;
        }
        // Only ASCII digits: QChar::isDigit would also take other scripts' digits.
        if (c < u'0' || c > u'9')
            return std::nullopt;
        const int digit = c.unicode() - u'0';
        if (seenPoint) {
            if (++fractionDigits > 2)
                return std::nullopt;
            fraction = fraction * 10 + digit;
        } else {
            whole = whole * 10 + digit;
            if (whole > kMaxCents / 100)
                return std::nullopt;
            ++wholeDigits;
        }
    }
    if (wholeDigits == 0 && fractionDigits == 0)
        return std::nullopt;
    if (fractionDigits == 1)
        fraction *= 10;
    return whole * 100 + fraction;
}

QString formatCents(qint64 cents)
{
    const bool negative = cents < 0;
    // Unsigned, so that the most negative value still has a magnitude.
    const quint64 magnitude = negative ? quint64(0) - quint64(cents) : quint64(cents);
    const QString fraction = QString::number(magnitude % 100).rightJustified(2, u'0');
    return (negative ? QStringLiteral("-") : QString()) + QString::number(magnitude / 100) + u'.' + fraction;
}

QString formatDollars(double dollars)
{
    if (const std::optional<qint64> cents = toCents(dollars))
        return formatCents(*cents);
    // Beyond any wallet: still two decimals, without a minus zero.
    const QString text = QString::number(dollars, 'f', 2);
    return text == u"-0.00" ? QStringLiteral("0.00") : text;
}

} // namespace quorvane::money
