#include "sandbox_client.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSignalSpy>

#include <memory>

namespace quorvane::sandbox {

std::optional<nlohmann::json> SandboxClient::Answer::json() const
{
    // Parsing with exceptions off turns invalid JSON into a discarded value, reported as nullopt.
    nlohmann::json parsed = nlohmann::json::parse(body.constData(), body.constData() + body.size(), nullptr, false);
    if (parsed.is_discarded())
        return std::nullopt;
    return parsed;
}

bool SandboxClient::Answer::success() const
{
    const auto parsed = json();
    // Only a JSON true counts; a string "true" or a non-object body gives false.
    return parsed && parsed->is_object() && parsed->contains("success") && (*parsed)["success"] == true;
}

std::string SandboxClient::Answer::message() const
{
    const nlohmann::json envelopeData = data();
    return envelopeData.contains("message") && envelopeData["message"].is_string() ? envelopeData["message"].get<std::string>()
                                                                                   : std::string();
}

nlohmann::json SandboxClient::Answer::data() const
{
    const auto parsed = json();
    // A parse failure or a missing or non-object data gives an empty object, so message and signIn
    // find no keys instead of throwing.
    if (!parsed || !parsed->is_object() || !parsed->contains("data") || !(*parsed)["data"].is_object())
        return nlohmann::json::object();
    return (*parsed)["data"];
}

SandboxClient::SandboxClient(QUrl base)
    : m_base(std::move(base))
{
    // Redirects are not followed, so a 3xx status and its Location reach the Answer.
    m_network.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

QNetworkAccessManager &SandboxClient::network()
{
    return m_network;
}

QUrl SandboxClient::url(const QString &pathAndQuery) const
{
    // Plain string joining: pathAndQuery must start with "/" and carry its query already encoded.
    return QUrl(m_base.toString() + pathAndQuery);
}

QByteArray SandboxClient::formEncode(const Fields &fields)
{
    QByteArray body;
    for (const auto &[name, value] : fields) {
        if (!body.isEmpty())
            body += '&';
        body += QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
    }
    return body;
}

SandboxClient::Answer SandboxClient::wait(QNetworkReply *raw)
{
    // The reply is owned here and deleted on return; the wait lasts at most 60 seconds, after
    // which the fields hold whatever the reply has.
    std::unique_ptr<QNetworkReply> reply(raw);
    if (!reply->isFinished()) {
        QSignalSpy finished(reply.get(), &QNetworkReply::finished);
        finished.wait(60000);
    }
    Answer answer;
    answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    answer.networkError = reply->error();
    answer.body = reply->readAll();
    answer.location = reply->rawHeader("Location");
    return answer;
}

SandboxClient::Answer SandboxClient::post(const QString &action, const Fields &fields, const QString &token)
{
    // The prefixed action always goes first, ahead of the caller's fields.
    Fields all{{QStringLiteral("action"), QStringLiteral("quorvane_mobile_") + action}};
    all += fields;
    QList<QPair<QByteArray, QByteArray>> headers;
    if (!token.isEmpty())
        headers.append({"X-QV-TOKEN", token.toUtf8()});
    return postRaw(QStringLiteral("/wp-admin/admin-ajax.php"), formEncode(all), "application/x-www-form-urlencoded", headers);
}

SandboxClient::Answer SandboxClient::postRaw(const QString &path, const QByteArray &body, const QByteArray &contentType,
                                             const QList<QPair<QByteArray, QByteArray>> &headers)
{
    QNetworkRequest request(url(path));
    request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
    for (const auto &[name, value] : headers)
        request.setRawHeader(name, value);
    return wait(m_network.post(request, body));
}

SandboxClient::Answer SandboxClient::get(const QString &pathAndQuery, const QList<QPair<QByteArray, QByteArray>> &headers)
{
    QNetworkRequest request(url(pathAndQuery));
    for (const auto &[name, value] : headers)
        request.setRawHeader(name, value);
    return wait(m_network.get(request));
}

SandboxClient::Answer SandboxClient::admin(const QByteArray &verb, const QString &path, const QString &key,
                                           const nlohmann::json &body)
{
    QNetworkRequest request(url(path));
    request.setRawHeader("X-Sandbox-Key", key.toUtf8());
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    // A null body sends an empty payload instead of "null".
    const QByteArray payload = body.is_null() ? QByteArray() : QByteArray::fromStdString(body.dump());
    return wait(m_network.sendCustomRequest(request, verb, payload));
}

QString SandboxClient::signIn(const QString &email, const QString &password)
{
    const Answer answer = post(QStringLiteral("login"), {{QStringLiteral("email"), email},
                                                         {QStringLiteral("password"), password},
                                                         {QStringLiteral("device"), QStringLiteral("linux test")}});
    const nlohmann::json data = answer.data();
    // A failed sign-in, or one without a text token, yields an empty string.
    return data.contains("token") && data["token"].is_string() ? QString::fromStdString(data["token"].get<std::string>())
                                                               : QString();
}

} // namespace quorvane::sandbox
