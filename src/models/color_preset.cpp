/*
 * Keeps the fixed storefront colour presets and turns their colour texts into packed 32-bit
 * numbers; the list is built once and handed out by reference.
 */
#include "models/color_preset.h"

namespace quorvane {

const QList<ColorPreset> &colorPresets()
{
    // A function-local static: built on the first call, with initialisation that C++ runs once
    // even across threads, and alive until exit, so the returned reference never dangles.
    static const QList<ColorPreset> presets{
        {QStringLiteral("Default"), QStringLiteral("#111827"), QStringLiteral("#1e293b")},
        {QStringLiteral("Ocean"), QStringLiteral("#0369a1"), QStringLiteral("#075985")},
        {QStringLiteral("Teal"), QStringLiteral("#0d9488"), QStringLiteral("#0f766e")},
        {QStringLiteral("Purple"), QStringLiteral("#7c3aed"), QStringLiteral("#6d28d9")},
        {QStringLiteral("Rose"), QStringLiteral("#e11d48"), QStringLiteral("#be123c")},
        {QStringLiteral("Emerald"), QStringLiteral("#059669"), QStringLiteral("#047857")},
        {QStringLiteral("Sunset"), QStringLiteral("#ea580c"), QStringLiteral("#c2410c")},
        {QStringLiteral("Slate"), QStringLiteral("#475569"), QStringLiteral("#334155")},
        {QStringLiteral("Blue"), QStringLiteral("#2563eb"), QStringLiteral("#1d4ed8")},
        {QStringLiteral("Fuchsia"), QStringLiteral("#d946ef"), QStringLiteral("#a21caf")},
        {QStringLiteral("Amber"), QStringLiteral("#f59e0b"), QStringLiteral("#d97706")},
        {QStringLiteral("Cyan"), QStringLiteral("#06b6d4"), QStringLiteral("#0891b2")},
        {QStringLiteral("Red"), QStringLiteral("#dc2626"), QStringLiteral("#b91c1c")},
        {QStringLiteral("Indigo"), QStringLiteral("#4f46e5"), QStringLiteral("#4338ca")},
        {QStringLiteral("Lime"), QStringLiteral("#84cc16"), QStringLiteral("#65a30d")},
        {QStringLiteral("Midnight"), QStringLiteral("#0f172a"), QStringLiteral("#1e293b")},
    };
    return presets;
}

quint32 hex(const QString &colorText)
{
    QString digits = colorText;
    // Every "#" is dropped, not only a leading one.
    digits.remove(QLatin1Char('#'));
    // Six digits get an opaque alpha in front: "#123456" becomes "FF123456", read as 0xFF123456.
    if (digits.size() == 6)
        digits.prepend(QLatin1String("FF"));
    bool ok = false;
    // toUInt fails on a non-hex character or on more than 32 bits, and the result is then 0.
    const quint32 value = digits.toUInt(&ok, 16);
    return ok ? value : 0;
}

} // namespace quorvane
