#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <chrono>
#include <optional>

namespace quorvane {

// A newer desktop build that the panel host publishes.
struct UpdateOffer
{
    QString latestVersion;
    QString downloadAddress;
    QString runningVersion;
};

// Reads the update manifest (panelBaseUrl + "/desktop-update.json") and says
// whether it offers something newer than the running version. The dialog that
// offers it belongs to the home screen.
class AutoUpdateCheck final
{
public:
    static constexpr std::chrono::milliseconds defaultTimeout{10000};
    // A manifest is a few hundred bytes; anything longer than this is refused
    // without being read further.
    static constexpr qint64 maxManifestBytes = 64 * 1024;

    // The OS's short lower-case name used in the manifest's "url_" key.
    static QString osKey();

    // Whether `published` is newer than `running`, comparing the first three
    // dot-separated parts only (missing or unparseable parts count as 0).
    static bool isNewer(const QString &published, const QString &running);

    // Reads the offer from a manifest body; nothing when the body is not an
    // object with text values, or offers nothing newer.
    static std::optional<UpdateOffer> offerFromManifest(const QByteArray &body, const QString &runningVersion);

    // GETs the manifest without the token header; never throws: every failure
    // is nothing, and so is a manifest longer than maxManifestBytes.
    static QCoro::Task<std::optional<UpdateOffer>> fetchOffer(QString runningVersion,
                                                              std::chrono::milliseconds timeout = defaultTimeout);
};

} // namespace quorvane
