#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

namespace quorvane::money {

// Wallet money is counted in whole cents wherever it is compared or summed:
// a double such as 20.004 or 0.1 + 0.2 must not decide whether a button is
// enabled or what is charged.

// How money from the backend is read: the nearest whole cents of a dollar
// figure (half away from zero), or nothing when the figure is not finite or
// its cents do not fit a signed 64-bit count. Nothing reads as absent, so a
// figure such as 1e308 shows what a missing one shows.
std::optional<qint64> centsOf(double dollars);
// The same for a whole number of dollars, exactly.
std::optional<qint64> centsOfWhole(qint64 dollars);

// An amount the user typed, read strictly: digits, optionally "." and at most
// two more digits (".5" and "5." are accepted), nothing else: no sign, no
// spaces, no exponent, no thousands separator, no "inf" or "nan". The same
// text in every locale. Nothing when the text is not such an amount or is
// larger than the wallet accepts.
std::optional<qint64> parseTypedCents(const QString &text);

// Exactly two decimals, "." as the separator, no grouping; a minus sign only
// for a value below zero (never "-0.00"): 2500 → "25.00", -5 → "-0.05".
QString formatCents(qint64 cents);
// The shortest decimal of a number of cents with at least one decimal, as
// the backend's forms take dollar figures: 5500 → "55.0", 1250 → "12.5",
// 1205 → "12.05", -5 → "-0.05".
QString formDecimal(qint64 cents);
// Whole dollars, rounded half away from zero: 2460 → 25, -250 → -3.
qint64 wholeDollars(qint64 cents);

} // namespace quorvane::money
