#pragma once

#include <QCache>
#include <QCoroTask>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QUrl>

#include <optional>

namespace quorvane {

// Images loaded from web addresses, kept for the life of the process (up to
// a memory budget). One download per address at a time; whoever asked hears
// `finished`. Failures are not kept, so a later request tries again.
class ImageCache final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ImageCache)

public:
    static ImageCache &instance();

    std::optional<QImage> cached(const QUrl &url) const;
    // Starts a download unless the image is cached or already on its way.
    void request(const QUrl &url);
    bool isLoading(const QUrl &url) const { return m_loading.contains(url); }

    // Forgets every image (tests start from an empty cache).
    void clear();

Q_SIGNALS:
    // A null image means the download or decoding failed.
    void finished(const QUrl &url, const QImage &image);

private:
    ImageCache();
    QCoro::Task<void> fetch(QUrl url);

    QCache<QUrl, QImage> m_images;
    QSet<QUrl> m_loading;
};

} // namespace quorvane
