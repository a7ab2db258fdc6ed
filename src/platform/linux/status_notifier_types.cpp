/*
 * Marshals the tray's image and tool-tip structures for Qt D-Bus and turns a QIcon into the image
 * list the tray reads. The operators write each struct as a D-Bus structure in field order, and
 * read it back in that same order. registerStatusNotifierTypes must run before these types are
 * sent over the bus.
 */
#include "platform/linux/status_notifier_types.h"

#include <QDBusMetaType>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QtEndian>

#include <algorithm>

namespace quorvane {

QDBusArgument &operator<<(QDBusArgument &argument, const SniImage &image)
{
    argument.beginStructure();
    // The field order is the wire layout: width, height, then the pixel bytes. Change both
    // operators together.
    argument << image.width << image.height << image.argb;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, SniImage &image)
{
    argument.beginStructure();
    argument >> image.width >> image.height >> image.argb;
    argument.endStructure();
    return argument;
}

QDBusArgument &operator<<(QDBusArgument &argument, const SniToolTip &toolTip)
{
    argument.beginStructure();
    // Icon name, images, title and description, in the same order on both sides.
    argument << toolTip.iconName << toolTip.images << toolTip.title << toolTip.description;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, SniToolTip &toolTip)
{
    argument.beginStructure();
    argument >> toolTip.iconName >> toolTip.images >> toolTip.title >> toolTip.description;
    argument.endStructure();
    return argument;
}

void registerStatusNotifierTypes()
{
    qDBusRegisterMetaType<SniImage>();
    qDBusRegisterMetaType<SniImageList>();
    qDBusRegisterMetaType<SniToolTip>();
}

SniImageList sniImages(const QIcon &icon)
{
    // An icon with no available sizes yields an empty list.
    QList<QSize> sizes = icon.availableSizes();
    // Sorted by width, smallest first.
    std::sort(sizes.begin(), sizes.end(), [](const QSize &a, const QSize &b) { return a.width() < b.width(); });
    SniImageList images;
    for (const QSize &size : sizes) {
        // A device pixel ratio of 1.0 asks for that many device pixels. ARGB32 stores each pixel
        // as one 32-bit 0xAARRGGBB word.
        const QImage image = icon.pixmap(size, 1.0).toImage().convertToFormat(QImage::Format_ARGB32);
        // A size that yields no image is skipped rather than sent empty.
        if (image.isNull())
            continue;
        SniImage out;
        out.width = image.width();
        out.height = image.height();
        // Four bytes per pixel, so a 16×16 image takes 1024 bytes.
        out.argb.resize(qsizetype(image.width()) * image.height() * 4);
        auto *target = reinterpret_cast<uchar *>(out.argb.data());
        for (int y = 0; y < image.height(); ++y) {
            const auto *row = reinterpret_cast<const quint32 *>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                // Written big-endian, so the bytes always come out A, R, G, B whatever the host's
                // byte order. For example, 0xFF102030 becomes FF 10 20 30.
                qToBigEndian(row[x], target);
                target += 4;
            }
        }
        images.append(out);
    }
    return images;
}

} // namespace quorvane
