#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QPixmap>
#include <QString>

namespace quorvane {

// Material Icons by name ("home", "arrow_back", "delete_outline" ...). The
// embedded icon font draws a name as one glyph through its ligatures, so the
// name is all that is needed.

// The icon font at a pixel size (the fonts must be loaded, see AppTheme::loadFonts).
QFont materialIconFont(int pixelSize);

// The icon drawn in a colour on a transparent square of pixelSize logical
// pixels, at the given device pixel ratio.
QPixmap materialIconPixmap(const QString &name, const QColor &color, int pixelSize, qreal devicePixelRatio = 1.0);

// The icon as a QIcon, rendered sharply for every device pixel ratio it is drawn at.
QIcon materialIcon(const QString &name, const QColor &color, int pixelSize);

} // namespace quorvane
