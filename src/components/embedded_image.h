#pragma once

#include <QImage>
#include <QPixmap>
#include <QString>

namespace quorvane {

// A PNG built into the app (":/assets/..."), read by Qt's own PNG reader. Naming
// the format alone is not enough: Qt still loads every image-format plugin to
// ask whether one of them wants it. A null pixmap when the file is missing or
// not a PNG.
QPixmap embeddedPng(const QString &resourcePath);

// Raw pixels built into the app (":/assets/....argb", written by the build's
// svg2png): shown without any decoder or plug-in. A null pixmap when the
// resource is missing or not such an image.
QPixmap embeddedRawImage(const QString &resourcePath);
// The same pixels as an image (over the library's own read-only pages).
QImage embeddedRawPixels(const QString &resourcePath);

} // namespace quorvane
