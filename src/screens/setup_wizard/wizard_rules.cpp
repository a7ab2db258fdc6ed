#include "screens/setup_wizard/wizard_rules.h"

#include <QUrl>

#include <cmath>

namespace quorvane::wizard {

Start startFor(const SetupStatus &status)
{
    if (!status.anyStepDone())
        return {};
    return {false, status.firstStepNotDone()};
}

Marker markerFor(int marker, int stepIndex)
{
    if (marker < stepIndex)
        return Marker::done;
    return marker == stepIndex ? Marker::current : Marker::later;
}

qint64 roundedMargin(double margin)
{
    return std::llround(margin);
}

QString marginText(double margin)
{
    return QString::number(roundedMargin(margin)) + QLatin1Char('%');
}

QString clientPaysText(double margin)
{
    constexpr qint64 costCents = 1000;
    // (100 + m) percent of 1000 cents is always a whole number of cents.
    const qint64 cents = costCents * (100 + roundedMargin(margin)) / 100;
    return QStringLiteral("$%1.%2").arg(cents / 100).arg(cents % 100, 2, 10, QLatin1Char('0'));
}

std::optional<QString> storefrontAddress(const SetupStatus &status, const QString &subdomainField,
                                         const QString &storefrontDomain)
{
    const QString custom = status.customDomain().value_or(QString()).trimmed();
    if (!custom.isEmpty())
        return QStringLiteral("https://") + custom;
    QString subdomain = subdomainField.trimmed().toLower();
    if (subdomain.isEmpty())
        subdomain = status.storefrontSubdomain().value_or(QString()).trimmed();
    if (subdomain.isEmpty())
        return std::nullopt;
    return QStringLiteral("https://") + subdomain + QLatin1Char('.') + storefrontDomain;
}

bool isWebAddress(const QString &address)
{
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    return url.isValid() && !url.host().isEmpty()
        && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
}

QString logoFileText(bool uploading, const QString &chosenFileName, const QString &logoUrl)
{
    if (uploading)
        return QStringLiteral("Uploading…");
    if (!chosenFileName.isEmpty())
        return chosenFileName;
    if (!logoUrl.isEmpty())
        return logoUrl.mid(logoUrl.lastIndexOf(QLatin1Char('/')) + 1);
    return QStringLiteral("No file chosen");
}

} // namespace quorvane::wizard
