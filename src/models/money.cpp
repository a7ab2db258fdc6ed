#include "models/money.h"

#include <cmath>
#include <limits>

namespace quorvane::money {

namespace {
// Ten billion dollars: far above any wallet, far below where a double stops
// holding whole cents exactly.
constexpr qint64 kMaxCents = Q_INT64_C(1000000000000);
} // namespace

std::optional<qint64> centsOf(double dollars)
{
    if (!std::isfinite(dollars))
        return std::nullopt;
    const double cents = std::round(dollars * 100.0);
    // 2^63 is exactly representable: anything from it on does not fit, and
    // converting it would be undefined.
    constexpr double limit = 9223372036854775808.0;
    if (!(cents < limit && cents >= -limit))
        return std::nullopt;
    return qint64(cents);
}

std::optional<qint64> centsOfWhole(qint64 dollars)
{
    constexpr qint64 most = std::numeric_limits<qint64>::max() / 100;
    if (dollars > most || dollars < -most)
        return std::nullopt;
    return dollars * 100;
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

QString formDecimal(qint64 cents)
{
    QString text = formatCents(cents);
    if (text.endsWith(u'0'))
        text.chop(1);
    return text;
}

qint64 wholeDollars(qint64 cents)
{
    // Away from zero without overflowing at either end of the range.
    const qint64 whole = cents / 100;
    const qint64 rest = cents % 100;
    if (rest >= 50)
        return whole + 1;
    if (rest <= -50)
        return whole - 1;
    return whole;
}

} // namespace quorvane::money
