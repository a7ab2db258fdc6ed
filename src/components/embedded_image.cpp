/*
 * Turns images compiled into Qt resources into images or pixmaps, either by decoding a PNG or by
 * wrapping an uncompressed raw pixel blob.
 */
#include "components/embedded_image.h"

#include <QImage>
#include <QImageReader>
#include <QResource>

#include <cstring>

namespace quorvane {

QPixmap embeddedPng(const QString &resourcePath)
{
    QImageReader reader(resourcePath, "png");
    // With detection off, the reader decodes the data as PNG only, whatever the bytes look like.
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
}

} // namespace quorvane

namespace quorvane {

QPixmap embeddedRawImage(const QString &resourcePath)
{
    return QPixmap::fromImage(embeddedRawPixels(resourcePath));
}

QImage embeddedRawPixels(const QString &resourcePath)
{
    const QResource resource(resourcePath);
    // Compressed resources are refused, because their data is not the pixel bytes themselves.
    if (!resource.isValid() || resource.compressionAlgorithm() != QResource::NoCompression || resource.size() < 8)
        return {};
    quint32 size[2] = {0, 0};
    std::memcpy(size, resource.data(), sizeof size);
    // The header holds two native-order 32-bit values, width then height; the resource size must
    // equal 8 plus 4 bytes per pixel, so a 2×3 image needs 32 bytes.
    if (size[0] == 0 || size[1] == 0 || size[0] > 4096 || size[1] > 4096
        || static_cast<qint64>(size[0]) * size[1] * 4 + 8 != resource.size())
        return {};
    // Each row is 4 bytes per pixel, starting right after the 8-byte header.
    return QImage(resource.data() + 8, static_cast<int>(size[0]), static_cast<int>(size[1]),
                  static_cast<qsizetype>(size[0]) * 4, QImage::Format_ARGB32_Premultiplied);
}

} // namespace quorvane
