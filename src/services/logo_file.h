#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace quorvane::logo_file {

// What the backend takes as a store logo: a PNG, JPEG, GIF, WebP or SVG
// image of at most 5 MB. The wizard checks a picked file against these
// before anything is sent, and the upload declares the type they give.
inline constexpr qint64 maxBytes = 5 * 1024 * 1024;

// The content type of a logo file, by its name's extension (any letter
// case); nothing for a kind the backend does not take.
std::optional<QByteArray> contentType(const QString &fileName);

// Why the file cannot be uploaded as a logo (another kind, larger than
// 5 MB, unreadable), or nothing when it can.
std::optional<QString> refusal(const QString &filePath);

} // namespace quorvane::logo_file
