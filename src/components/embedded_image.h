#pragma once

#include <QPixmap>
#include <QString>

namespace quorvane {

// A PNG built into the app (":/assets/..."), read by Qt's own PNG reader. Naming
// the format alone is not enough: Qt still loads every image-format plugin to
// ask whether one of them wants it. A null pixmap when the file is missing or
// not a PNG.
QPixmap embeddedPng(const QString &resourcePath);

} // namespace quorvane
