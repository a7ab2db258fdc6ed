#include "components/embedded_image.h"

#include <QImageReader>

namespace quorvane {

QPixmap embeddedPng(const QString &resourcePath)
{
    QImageReader reader(resourcePath, "png");
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
}

} // namespace quorvane
