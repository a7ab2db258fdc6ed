#include "services/auto_update_check.h"

#include "config/build_settings.h"
#include "services/http_transport.h"
#include "services/version_parts.h"

#include <QCoroNetworkReply>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <nlohmann/json.hpp>

#include <memory>

namespace quorvane {

namespace {

QList<qint64> leadingParts(const QString &version)
{
    QList<qint64> parts = versionParts(version);
    while (parts.size() < 3)
        parts.append(0);
    return parts;
}

// An absent or null key reads as ""; any other non-text value rejects the manifest.
std::optional<QString> textOrEmpty(const nlohmann::json &object, const char *key)
{
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return QString();
    if (!it->is_string())
        return std::nullopt;
    return QString::fromStdString(it->get<std::string>());
}

// The manifest decides which file a user downloads, so a redirect is followed
// only once, and only where the manifest's own host would lead: the same
// host over https, or the same loopback address (a local test server).
bool redirectAllowed(const QUrl &from, const QUrl &to)
{
    if (!to.isValid() || to.host().compare(from.host(), Qt::CaseInsensitive) != 0)
        return false;
    if (to.scheme() == u"https")
        return true;
    return to.scheme() == u"http" && QHostAddress(to.host()).isLoopback();
}

} // namespace

QString AutoUpdateCheck::osKey()
{
#if defined(Q_OS_MACOS)
    return QStringLiteral("macos");
#elif defined(Q_OS_WIN)
    return QStringLiteral("windows");
#else
    return QStringLiteral("linux");
#endif
}

bool AutoUpdateCheck::isNewer(const QString &published, const QString &running)
{
    const QList<qint64> p = leadingParts(published);
    const QList<qint64> r = leadingParts(running);
    for (int i = 0; i < 3; ++i) {
        if (p.at(i) != r.at(i))
            return p.at(i) > r.at(i);
    }
    return false;
}

std::optional<UpdateOffer> AutoUpdateCheck::offerFromManifest(const QByteArray &body, const QString &runningVersion)
{
    const nlohmann::json manifest = nlohmann::json::parse(body.constBegin(), body.constEnd(), nullptr, false);
    if (manifest.is_discarded() || !manifest.is_object())
        return std::nullopt;
    const std::optional<QString> latest = textOrEmpty(manifest, "version");
    const std::string osKeyName = "url_" + osKey().toStdString();
    std::optional<QString> address = textOrEmpty(manifest, osKeyName.c_str());
    if (address && address->isEmpty()) {
        const auto it = manifest.find(osKeyName);
        // Only an absent or null OS key falls back to the general address.
        if (it == manifest.end() || it->is_null())
            address = textOrEmpty(manifest, "url");
    }
    if (!latest || !address || latest->isEmpty() || address->isEmpty())
        return std::nullopt;
    if (!isNewer(*latest, runningVersion))
        return std::nullopt;
    return UpdateOffer{*latest, *address, runningVersion};
}

QCoro::Task<std::optional<UpdateOffer>> AutoUpdateCheck::fetchOffer(QString runningVersion,
                                                                    std::chrono::milliseconds timeout)
{
    const QUrl address(BuildSettings::panelBaseUrl() + QStringLiteral("/desktop-update.json"));
    QNetworkRequest request(address);
    request.setTransferTimeout(static_cast<int>(timeout.count()));
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(1);
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> reply(HttpTransport::networkAccess().get(request),
                                                                     [](QNetworkReply *r) { r->deleteLater(); });
    QNetworkReply *pending = reply.get();
    QObject::connect(pending, &QNetworkReply::redirected, pending, [pending, address](const QUrl &target) {
        if (redirectAllowed(address, pending->url().resolved(target)))
            Q_EMIT pending->redirectAllowed();
        else
            pending->abort();
    });
    // The body is taken in as it arrives and the download ends as soon as it
    // is longer than any manifest: a huge or endless answer is never held.
    // The HTTP thread buffers no more than that either, so it stops reading
    // from the connection meanwhile.
    struct Received
    {
        QByteArray body;
        bool tooLong = false;
    };
    const auto received = std::make_shared<Received>();
    pending->setReadBufferSize(maxManifestBytes + 1);
    QObject::connect(pending, &QNetworkReply::metaDataChanged, pending, [pending, received] {
        bool known = false;
        const qint64 declared = pending->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
        if (known && declared > maxManifestBytes) {
            received->tooLong = true;
            pending->abort(); // last: the check may be over once this returns
        }
    });
    QObject::connect(pending, &QNetworkReply::readyRead, pending, [pending, received] {
        if (received->tooLong)
            return;
        received->body += pending->readAll();
        if (received->body.size() > maxManifestBytes) {
            received->tooLong = true;
            received->body.clear();
            pending->abort(); // last: the check may be over once this returns
        }
    });
    // The limit covers the complete answer, not just a pause between bytes.
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, reply.get(), &QNetworkReply::abort);
    deadline.start(timeout);
    co_await reply.get();
    deadline.stop();
    if (received->tooLong || reply->error() != QNetworkReply::NoError
        || reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200)
        co_return std::nullopt;
    received->body += reply->readAll();
    if (received->body.size() > maxManifestBytes)
        co_return std::nullopt;
    // At most 64 KiB: read here at once, well within a frame.
    co_return offerFromManifest(received->body, runningVersion);
}

} // namespace quorvane
