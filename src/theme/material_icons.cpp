/*
 * Draws icon names as single glyphs of the icon font. materialIconPixmap paints one name centred
 * on a transparent square and keeps it in QPixmapCache, and materialIcon gathers the 1x and 2x
 * pixmaps into a QIcon. The fonts are registered on each pixmap request, so callers need not load
 * them first.
 */
#include "theme/material_icons.h"

#include "theme/app_theme.h"

#include <QPainter>
#include <QPixmapCache>

namespace quorvane {

QFont materialIconFont(int pixelSize)
{
    QFont f(AppTheme::darkTheme().iconFontFamily);
    f.setPixelSize(pixelSize);
    // NoFontMerging stops Qt from taking a missing glyph from another family.
    f.setStyleStrategy(QFont::NoFontMerging);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

QPixmap materialIconPixmap(const QString &name, const QColor &color, int pixelSize, qreal devicePixelRatio)
{
    AppTheme::loadFonts();
    // The key holds every input, so each combination is drawn once while the cache keeps it.
    const QString key = QStringLiteral("mi:%1:%2:%3:%4").arg(name, color.name(QColor::HexArgb)).arg(pixelSize).arg(devicePixelRatio);
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap))
        return pixmap;

    // For example, 24 px at ratio 2 makes a 48-pixel square, painted in a 24-unit logical
    // rectangle because the ratio is set on the pixmap.
    const int side = qRound(pixelSize * devicePixelRatio);
    pixmap = QPixmap(side, side);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    {
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.setFont(materialIconFont(pixelSize));
        p.setPen(color);
        p.drawText(QRectF(0, 0, pixelSize, pixelSize), Qt::AlignCenter, name);
    }
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

QIcon materialIcon(const QString &name, const QColor &color, int pixelSize)
{
    QIcon icon;
    for (const qreal dpr : {1.0, 2.0}) {
        const QPixmap pm = materialIconPixmap(name, color, pixelSize, dpr);
        icon.addPixmap(pm, QIcon::Normal);
        icon.addPixmap(pm, QIcon::Active);
    }
    return icon;
}

} // namespace quorvane
