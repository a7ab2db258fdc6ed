/*
 * Pulls the nonce claim out of a JWT's middle part. It splits the token on dots, base64url-decodes
 * the payload and parses it as JSON, returning nothing at the first step that fails.
 */
#include "services/id_token_claims.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>

namespace quorvane {

std::optional<QString> IdTokenClaims::nonce(const QString &token)
{
    const QList<QStringView> parts = QStringView(token).split(QLatin1Char('.'));
    if (parts.size() != 3 || parts.at(1).isEmpty())
        return std::nullopt;
    // AbortOnBase64DecodingErrors makes a character outside the base64url alphabet yield nothing
    // instead of being skipped.
    const auto decoded = QByteArray::fromBase64Encoding(parts.at(1).toLatin1(),
                                                        QByteArray::Base64UrlEncoding
                                                            | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(*decoded, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonValue value = document.object().value(QLatin1String("nonce"));
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

} // namespace quorvane
