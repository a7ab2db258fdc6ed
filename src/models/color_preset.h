#pragma once

#include <QList>
#include <QString>

namespace quorvane {

// A storefront colour pair the reseller can pick. Presets are told apart by
// their primary colour ("Midnight" shares its secondary with "Default").
struct ColorPreset
{
    QString name;
    QString primary;
    QString secondary;

    bool operator==(const ColorPreset &other) const = default;
};

// The sixteen presets, in the order they are shown; the first holds the
// default colours.
const QList<ColorPreset> &colorPresets();

// "#rrggbb" (or "aarrggbb") as a 0xAARRGGBB value; six digits are fully
// opaque. Meant for the preset texts, which are always well formed; anything
// unreadable gives 0.
quint32 hex(const QString &colorText);

} // namespace quorvane
