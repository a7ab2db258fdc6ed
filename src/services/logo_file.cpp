/*
 * Maps a logo file's suffix to its MIME type and checks a chosen file before upload. It returns
 * the first reason the file cannot be used, as text for the user.
 */
#include "services/logo_file.h"

#include <QFileInfo>

namespace quorvane::logo_file {

std::optional<QByteArray> contentType(const QString &fileName)
{
    // Case is ignored, so Logo.PNG gives image/png. A name without a suffix gets nothing.
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == u"png")
        return QByteArrayLiteral("image/png");
    if (suffix == u"jpg" || suffix == u"jpeg")
        return QByteArrayLiteral("image/jpeg");
    if (suffix == u"gif")
        return QByteArrayLiteral("image/gif");
    if (suffix == u"webp")
        return QByteArrayLiteral("image/webp");
    if (suffix == u"svg")
        return QByteArrayLiteral("image/svg+xml");
    return std::nullopt;
}

std::optional<QString> refusal(const QString &filePath)
{
    const QFileInfo info(filePath);
    // The type is checked before existence, so a missing notes.txt gets the type message.
    if (!contentType(info.fileName()))
        return QStringLiteral("Choose a PNG, JPG, GIF, WEBP or SVG image");
    if (!info.isFile() || !info.isReadable())
        return QStringLiteral("The file %1 cannot be read").arg(info.fileName());
    if (info.size() > maxBytes)
        return QStringLiteral("The logo is larger than 5MB");
    return std::nullopt;
}

} // namespace quorvane::logo_file
