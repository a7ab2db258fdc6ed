#pragma once

#include <nlohmann/json.hpp>

#include <QByteArray>
#include <QList>
#include <QNetworkAccessManager>
#include <QPair>
#include <QString>
#include <QUrl>

#include <optional>

namespace quorvane::sandbox {

// A small HTTP client for the tests: speaks to a running sandbox the way the
// desktop client does (form posts with X-QV-TOKEN) and waits for each answer.
class SandboxClient final
{
public:
    using Fields = QList<QPair<QString, QString>>;

    struct Answer
    {
        int status = 0;
        int networkError = 0;
        QByteArray body;
        QByteArray location;
        std::optional<nlohmann::json> json() const;
        bool success() const;        // an envelope whose success is the literal true
        std::string message() const; // data.message of an envelope
        nlohmann::json data() const;
    };

    explicit SandboxClient(QUrl base);

    Answer post(const QString &action, const Fields &fields = {}, const QString &token = {});
    Answer postRaw(const QString &path, const QByteArray &body, const QByteArray &contentType,
                   const QList<QPair<QByteArray, QByteArray>> &headers = {});
    Answer get(const QString &pathAndQuery, const QList<QPair<QByteArray, QByteArray>> &headers = {});
    Answer admin(const QByteArray &verb, const QString &path, const QString &key, const nlohmann::json &body = {});
    QString signIn(const QString &email, const QString &password = QStringLiteral("demo1234"));

    static QByteArray formEncode(const Fields &fields);
    QNetworkAccessManager &network();
    QUrl url(const QString &pathAndQuery) const;

private:
    Answer wait(class QNetworkReply *reply);

    QUrl m_base;
    QNetworkAccessManager m_network;
};

} // namespace quorvane::sandbox
