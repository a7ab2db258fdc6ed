#pragma once

#include "models/activity_event.h"

#include <QColor>
#include <QDateTime>
#include <QString>

namespace quorvane::activity {

inline constexpr QRgb green = 0xFF22C55E;
inline constexpr QRgb red = 0xFFEF4444;
inline constexpr QRgb blue = 0xFF3B82F6;
inline constexpr QRgb grey = 0xFF757575;

// The sign of the amount decides; without an amount the type does.
QColor getColor(const ActivityEvent &event);
// The Material icon name for an activity type (receipt for unknown types).
QString getIcon(const QString &type);
// "Top-up", "Purchase", ...; other types with "_" shown as spaces.
QString typeLabel(const QString &type);
// "+€12.50", "-$3.00"; "" when the amount is exactly 0.
QString formatAmount(qint64 amountCents, const QString &currencyCode);
// The symbol for an ISO currency code, any case; "$" for codes not known.
QString symbolForCode(const QString &currencyCode);
// "just now", "5m ago", "1h ago", "6d ago", then "Mar 3".
QString formatTime(const QDateTime &timestamp, const QDateTime &now);

// The dashboard's clock (relative times, today's date); tests fix it.
using Clock = QDateTime (*)();
QDateTime now();
// nullptr goes back to the system clock.
void setClock(Clock clock);

} // namespace quorvane::activity
