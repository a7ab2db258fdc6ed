#pragma once

#include "sandbox/server/http_types.h"

#include <QByteArray>

#include <map>
#include <string>

namespace quorvane::sandbox {

// Decodes request bodies the way a PHP backend does: "+" is a space in
// form-encoded text, a repeated field keeps its last value, and text that is
// not valid UTF-8 is repaired rather than refused.
class FormDecoder final
{
public:
    static std::map<std::string, std::string> decodeUrlEncoded(const QByteArray &text);
    // Fills request.form and request.files; false when the body is broken.
    static bool decodeMultipart(const QByteArray &body, const std::string &contentType, HttpRequest &request);
    static std::string cleanText(const QByteArray &bytes);
};

} // namespace quorvane::sandbox
