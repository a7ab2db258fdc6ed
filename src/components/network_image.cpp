/*
 * Shows an image fetched by URL through the shared ImageCache. setAddress checks the address, then
 * either takes a cached image at once or asks the cache and waits in Loading. Each instance
 * listens to the cache's finished signal and keeps only the answer for its current URL. Every
 * state change repaints and emits stateChanged; painting fills the rounded widget with the picture
 * or a placeholder icon.
 */
#include "components/network_image.h"

#include "components/image_cache.h"
#include "theme/app_theme.h"
#include "theme/material_icons.h"

#include <QPainter>
#include <QPainterPath>

namespace quorvane {

NetworkImage::NetworkImage(QWidget *parent)
    : QWidget(parent)
{
    // The cache signal reaches every instance, so answers for other addresses are filtered out in
    // onFinished.
    connect(&ImageCache::instance(), &ImageCache::finished, this, &NetworkImage::onFinished);
}

void NetworkImage::setAddress(const QString &address)
{
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    m_url = url;
    // The old picture is dropped before any check, so an empty or bad address never leaves it on
    // screen.
    m_image = QImage();
    if (address.trimmed().isEmpty()) {
        setState(State::Empty);
        return;
    }
    const QString scheme = url.scheme();
    // Only absolute http and https addresses with a host are fetched; a relative path such as
    // "pics/a.png" has no host and ends Broken.
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        setState(State::Broken);
        return;
    }
    if (const auto cached = ImageCache::instance().cached(url)) {
        m_image = *cached;
        setState(State::Loaded);
        return;
    }
    setState(State::Loading);
    ImageCache::instance().request(url);
}

void NetworkImage::onFinished(const QUrl &url, const QImage &image)
{
    // Ignores a late answer for an address replaced since, or one for an image already taken from
    // the cache. A null image means the fetch failed.
    if (url != m_url || m_state != State::Loading)
        return;
    m_image = image;
    setState(image.isNull() ? State::Broken : State::Loaded);
}

void NetworkImage::setCornerRadius(int radius)
{
    m_radius = radius;
    update();
}

void NetworkImage::setState(State state)
{
    m_state = state;
    update();
    Q_EMIT stateChanged(state);
}

QString NetworkImage::accessibleFallbackName() const
{
    return QStringLiteral("Image");
}

void NetworkImage::addAccessibleState(QAccessible::State &state) const
{
    if (m_state == State::Loading)
        state.busy = true;
}

void NetworkImage::paintEvent(QPaintEvent *)
{
    const AppTheme theme = AppTheme::darkTheme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), m_radius, m_radius);
    p.setClipPath(clip);

    if (m_state == State::Loaded && !m_image.isNull()) {
        // Crop to fill, centred.
        const QSizeF scaled = QSizeF(m_image.size()).scaled(size(), Qt::KeepAspectRatioByExpanding);
        const QRectF target((width() - scaled.width()) / 2, (height() - scaled.height()) / 2, scaled.width(), scaled.height());
        p.drawImage(target, m_image);
        return;
    }
    p.fillRect(rect(), theme.surface);
    // Half the shorter side, never below 16 px: a 64x40 widget gets a 20 px icon.
    const int icon = qMax(16, qMin(width(), height()) / 2);
    const QString name = m_state == State::Broken ? QStringLiteral("broken_image") : QStringLiteral("image");
    p.drawPixmap((width() - icon) / 2, (height() - icon) / 2, materialIconPixmap(name, theme.textMuted, icon, devicePixelRatioF()));
}

} // namespace quorvane
