#include "app/tray_icon_painter.h"

#include "app/tray_look.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <cmath>

namespace quorvane {

namespace {

QFont badgeFont(qreal height)
{
    QFont font;
    font.setPixelSize(qMax(6, int(std::lround(height * 0.78))));
    font.setBold(true);
    // Digits hinted to the pixel grid stay crisp at 16 px.
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

// The brand's colour turned to the warning colour; the white glyph and the
// anti-aliased edge between the two stay as they are. The icon is the brand
// colour and white, so how far a pixel is from the brand's green channel says
// how much white it holds.
QImage tinted(const QImage &image)
{
    QImage out = image.convertToFormat(QImage::Format_ARGB32);
    const QColor warning = TrayIconPainter::warningColor();
    constexpr int brandGreen = 0x11;
    for (int y = 0; y < out.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            const QRgb pixel = row[x];
            if (qAlpha(pixel) == 0)
                continue;
            const double white = qBound(0.0, double(qGreen(pixel) - brandGreen) / (255 - brandGreen), 1.0);
            const auto mix = [white](int from) { return int(std::lround(from + (255 - from) * white)); };
            row[x] = qRgba(mix(warning.red()), mix(warning.green()), mix(warning.blue()), qAlpha(pixel));
        }
    }
    return out;
}

} // namespace

QList<int> TrayIconPainter::pixelSizes()
{
    return {16, 22, 24, 32, 44, 48, 64};
}

TrayIconPainter::TrayIconPainter(QImage base)
    : m_base(std::move(base))
{
}

QRectF TrayIconPainter::badgeRect(int pixelSize, const QString &text)
{
    if (text.isEmpty())
        return QRectF();
    // Over half the icon's height: readable at 16 px, still leaving the icon
    // recognisable beside it.
    const qreal height = std::round(pixelSize * 0.6);
    const qreal textWidth = QFontMetricsF(badgeFont(height)).horizontalAdvance(text);
    // Whole pixels: a pill and a ring on the pixel grid stay sharp at 16 px,
    // where a half-covered pixel would blur the badge into the icon.
    const qreal width = qMin(qreal(pixelSize), qMax(height, std::ceil(textWidth + height * 0.45)));
    return QRectF(pixelSize - width, 0, width, height);
}

QImage TrayIconPainter::paint(int pixelSize, int unread, bool warning) const
{
    QImage image(pixelSize, pixelSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QImage base = m_base.scaled(pixelSize, pixelSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    painter.drawImage(QPointF((pixelSize - base.width()) / 2.0, (pixelSize - base.height()) / 2.0),
                      warning ? tinted(base) : base);

    const QString text = TrayLook::badgeText(unread);
    const QRectF badge = badgeRect(pixelSize, text);
    if (!badge.isEmpty()) {
        const qreal radius = badge.height() / 2;
        // A transparent ring parts the badge from the icon under it.
        const qreal gap = qMax(1.0, pixelSize / 16.0);
        QPainterPath ring;
        ring.addRoundedRect(badge.adjusted(-gap, -gap, gap, gap), radius + gap, radius + gap);
        painter.setCompositionMode(QPainter::CompositionMode_Clear);
        painter.fillPath(ring, Qt::transparent);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        QPainterPath pill;
        pill.addRoundedRect(badge, radius, radius);
        painter.fillPath(pill, badgeColor());
        painter.setFont(badgeFont(badge.height()));
        painter.setPen(Qt::white);
        painter.drawText(badge, Qt::AlignCenter, text);
    }
    painter.end();
    return image;
}

QIcon TrayIconPainter::icon(int unread, bool warning) const
{
    QIcon icon;
    for (int size : pixelSizes())
        icon.addPixmap(QPixmap::fromImage(paint(size, unread, warning)));
    return icon;
}

} // namespace quorvane
