/*
 * Keeps one process-wide cache of downloaded images. request marks an address as loading and
 * starts the fetch coroutine. fetch downloads and decodes the image, clears the loading mark,
 * caches any successful image at a cost in KiB, and then emits finished, whether it succeeded or
 * failed.
 */
#include "components/image_cache.h"

#include "services/http_transport.h"

#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>

#include <memory>

namespace quorvane {

namespace {
// Costs are in KiB, so 65536 units is a 64 MiB budget.
constexpr int kBudgetKiB = 64 * 1024;
constexpr int kTimeoutMs = 20000;
} // namespace

ImageCache &ImageCache::instance()
{
    // The object is never deleted, so it can still be used late in shutdown.
    static ImageCache *cache = new ImageCache; // lives as long as the process
    return *cache;
}

ImageCache::ImageCache()
    : m_images(kBudgetKiB)
{
}

std::optional<QImage> ImageCache::cached(const QUrl &url) const
{
    // The cache returns a pointer it still owns, so a copy is handed out.
    if (const QImage *image = m_images.object(url))
        return *image;
    return std::nullopt;
}

void ImageCache::request(const QUrl &url)
{
    if (m_images.contains(url) || m_loading.contains(url))
        return;
    m_loading.insert(url);
    // The coroutine runs until its first co_await and then returns; its Task is not kept, so
    // completion is only reported through finished.
    fetch(url);
}

void ImageCache::clear()
{
    m_images.clear();
}

QCoro::Task<void> ImageCache::fetch(QUrl url)
{
    QNetworkRequest request(url);
    request.setTransferTimeout(kTimeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    std::unique_ptr<QNetworkReply> reply(HttpTransport::networkAccess().get(request));
    // The reply is detached from the access manager, so the unique_ptr is its only owner and
    // deletes it when fetch ends.
    reply->setParent(nullptr);
    co_await reply.get();

    QImage image;
    if (reply->error() == QNetworkReply::NoError)
        image.loadFromData(reply->readAll());
    // The loading mark is cleared on failure too, so a later request can try again.
    m_loading.remove(url);
    if (!image.isNull()) {
        // Size in KiB, at least 1. For example, a 100 × 100 ARGB32 image is 40000 bytes, which
        // costs 39.
        const int cost = qMax<qsizetype>(1, image.sizeInBytes() / 1024);
        m_images.insert(url, new QImage(image), static_cast<int>(cost));
    }
    // Emitted after insertion, so a listener that calls cached() already finds the image.
    Q_EMIT finished(url, image);
}

} // namespace quorvane
